// TELVER: the callback verification door.
int main() { return 0; }
