// Placeholder until hlpc lands.
int main() { return 0; }
