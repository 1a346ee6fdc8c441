namespace lyrd { int qtFrontEndPlaceholder() { return 0; } }
