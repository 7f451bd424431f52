// The start-up yardstick: a plain C++ hello-world, built like release zembu.
#include <iostream>

int main() {
    std::cout << "Hello, world!\n";
    return 0;
}
