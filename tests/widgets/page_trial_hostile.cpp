// A hostile trial program for the runner's tests: "spin" burns CPU, "sleep"
// waits forever, "allocate" grabs memory until it fails (status 4 then).
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main(int argc, char* argv[]) {
    const char* mode = argc > 1 ? argv[argc - 1] : "";
    if (std::strcmp(mode, "spin") == 0) {
        volatile unsigned long n = 0;
        for (;;) n = n + 1;
    }
    if (std::strcmp(mode, "allocate") == 0) {
        for (int i = 0; i < 64; ++i) {
            void* block = std::malloc(256u * 1024 * 1024);
            if (block == nullptr) return 4;
            std::memset(block, 1, 4096);
        }
        return 0;
    }
    for (;;) ::pause();
}
