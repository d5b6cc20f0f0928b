// Placeholder until the window front-end lands.
int main() { return 0; }
