// Holds a file open without sharing it, as another program might, for the
// batch test on Windows:  hold_file FILE
// Opens FILE with no sharing at all, then creates FILE.held and waits (at most
// 60 seconds) until FILE.release exists; then closes FILE and ends.
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t* argv[]) {
    if (argc != 2) return 2;
    const std::wstring file = argv[1];
    const HANDLE held = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) return 3;
    const HANDLE marker = ::CreateFileW((file + L".held").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (marker == INVALID_HANDLE_VALUE) return 4;
    ::CloseHandle(marker);
    for (int i = 0; i < 600 && ::GetFileAttributesW((file + L".release").c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
        ::Sleep(100);
    ::CloseHandle(held);
    return 0;
}
