// Returns the constant 0; it takes no input and changes nothing.
int ff_game_placeholder() { return 0; }
