#include <cstdio>

int main() { std::puts("tarvoss"); return 0; }
