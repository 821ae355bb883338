// Prints the output code page of the console it runs in, so that a check can see what a program run
// before it in the same console left behind ("0" without a console).
#include <windows.h>

#include <cstdio>

int main() {
    std::printf("console output code page %u\n", ::GetConsoleOutputCP());
    return 0;
}
