// The 3D engine port: starts with what the state machine needs of it.
