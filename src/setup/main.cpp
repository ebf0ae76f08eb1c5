// TELSETUP: the configuration editor.
int main() { return 0; }
