// A stand-in for numelio-gui.exe in the Windows launcher's tests: writes the
// arguments it was started with, as the system splits its command line, one
// a line in UTF-8, to the file named by NUMELIO_FAKE_WINDOW_LOG.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main() {
    const wchar_t* log = _wgetenv(L"NUMELIO_FAKE_WINDOW_LOG");
    if (log == nullptr) return 2;
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (arguments == nullptr) return 3;
    std::string text;
    for (int i = 1; i < count; ++i) {
        const int n = ::WideCharToMultiByte(CP_UTF8, 0, arguments[i], -1, nullptr, 0, nullptr, nullptr);
        std::string utf8(std::size_t(n > 0 ? n : 1), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, arguments[i], -1, utf8.data(), n, nullptr, nullptr);
        utf8.resize(utf8.size() - 1);
        text += "[" + utf8 + "]\n";
    }
    ::LocalFree(arguments);
    // Written under another name first, so the test never reads half a file.
    const std::wstring partial = std::wstring(log) + L".part";
    std::FILE* f = _wfopen(partial.c_str(), L"wb");
    if (f == nullptr) return 4;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0 || !ok) return 5;
    return ::MoveFileExW(partial.c_str(), log, MOVEFILE_REPLACE_EXISTING) ? 0 : 6;
}
