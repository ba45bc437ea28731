#include <cstdio>

int main() {
    std::printf("vududa %s\n", VUDUDA_VERSION);
    return 0;
}
