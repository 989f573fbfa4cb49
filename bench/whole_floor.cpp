// The floor of the whole-process benchmark: a minimal C++ program that does the
// batch mode's file work and nothing else. It reads input.txt, writes its first
// line to output.txt as Numelio writes a result (temporary file, fdatasync,
// rename) and empties input.txt. Linked as "numelio" is.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

int main() {
    const int in = open("input.txt", O_RDONLY);
    struct stat st;
    if (in < 0 || fstat(in, &st) != 0) return 1;
    std::string bytes(std::size_t(st.st_size), '\0');
    if (read(in, bytes.data(), bytes.size()) != ssize_t(bytes.size())) return 1;
    close(in);
    const std::string result = bytes.substr(0, bytes.find("\r\n")) + "\r\n";
    const int out = open(".output.txt.tmp", O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0 || write(out, result.data(), result.size()) != ssize_t(result.size()) || fdatasync(out) != 0 ||
        close(out) != 0)
        return 1;
    if (rename(".output.txt.tmp", "output.txt") != 0 || truncate("input.txt", 0) != 0) return 1;
    return 0;
}
