// The headless player belongs to the executable; these tests build it in to play the content.
#include "app/Player.cpp"  // NOLINT(bugprone-suspicious-include)
