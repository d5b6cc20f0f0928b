// Placeholder until halvoran-im lands.
int main() { return 0; }
