namespace lyrd { int scriptRunnerPlaceholder() { return 0; } }
