#include <cstdio>
int main() { std::puts("purro"); return 0; }
