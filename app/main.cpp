// The program's entry: parses the command line and runs the game in a window or headless.
int main() { return 0; }
