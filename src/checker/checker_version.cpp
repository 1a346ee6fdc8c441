// The checker arrives with later work; this keeps its library non-empty.
namespace lyrd { int checkerLibraryVersion() { return 94; } }
