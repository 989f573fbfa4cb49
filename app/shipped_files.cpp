/*
 * Fills a working folder from an installed data tree and uses a small text record in that folder
 * to decide whether there is work to do and which files may be overwritten. refreshShippedFiles
 * drives it: readRecord loads the record, shippedNames lists the source tree, each file is
 * compared by content and, where allowed, rewritten through replaceFile, and recordText builds the
 * new record. That record is the only state kept between runs. Errors travel as returned text,
 * with "" for success, and the first one ends the run.
 */
#include "app/shipped_files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace numelio::app {

namespace {

// readRecord compares the first line with this exactly, so a record that begins differently counts
// as none and the whole shipped tree is gone through again.
constexpr char RecordHeader[] = "numelio-shipped 1";
// Files of the working folder larger than this are nobody's shipped copy.
constexpr std::uintmax_t LargestShippedFile = std::uintmax_t(64) << 20;

using Digest = std::uint64_t;

// FNV-1a over the bytes: tells whether a file still holds the copy shipped
// before (not a defence against anyone).
Digest digestOf(std::string_view bytes) {
    // Digests are stored between runs: another start value or multiplier would make those in
    // existing records stop matching, and outdated files under Publ/ would then be kept instead of
    // replaced.
    Digest h = 0xcbf29ce484222325ull;
    // Read as unsigned char because a negative char would be sign-extended by the XOR and give
    // other digests where char is signed.
    for (const unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

// Fills the text from the right, four bits at a time, so there are exactly 16 lower-case digits:
// 0x1f gives fourteen zeros and then 1f. readRecord depends on that width.
std::string hex(Digest d) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, d >>= 4) text[std::size_t(i)] = digits[d & 0xf];
    return text;
}

std::optional<std::string> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    // An empty file inserts nothing, which sets the fail bit of the string stream; that bit is not
    // tested, so the result is an empty string and not nullopt.
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(bytes).str();
}

// A failed stream need not set errno, hence the wording for 0.
std::string reason(int error) { return error != 0 ? std::strerror(error) : "the write failed"; }

// Writes `bytes` to a temporary name beside `path`, then renames it over
// `path`: the file holds its old content or the new one, never a part.
std::string replaceFile(const fs::path& path, std::string_view bytes) {
    std::random_device random;
    // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on a
    // one-character literal + a temporary string.
    std::string name(1, '.');
    name += path.filename().string();
    name += ".numelio-seed-";
    name += std::to_string(random());
    // Beside the target, so that the rename normally stays within one file system.
    const fs::path temporary = path.parent_path() / name;
    {
        // Cleared so that a stale value from an earlier call is not reported as the cause.
        errno = 0;
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return "cannot write " + temporary.string() + ": " + reason(errno);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // Pushes the buffered bytes out here, where a full disk still shows in the stream's state;
        // the destructor would drop that failure silently.
        out.flush();
        // Saved at once, because close and remove can change errno.
        const int error = errno;
        if (!out) {
            out.close();
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return "cannot write " + path.string() + ": " + reason(error);
        }
    }
    // The block has ended and closed the stream: Windows can refuse to rename a file that is still
    // open.
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return "cannot write " + path.string() + ": " + ec.message();
    }
    return {};
}

struct Record {
    std::string version;
    std::map<std::string, Digest> digests;  // relative path ("/") -> digest as shipped
};

// Expects the header, a "version " line, then one line per file: 16 digits, a space, the name. A
// wrong start voids the record, while a malformed file line is only skipped.
std::optional<Record> readRecord(const fs::path& folder) {
    const std::optional<std::string> bytes = readBytes(folder / ShippedRecordName);
    if (!bytes) return std::nullopt;
    std::istringstream lines(*bytes);
    std::string line;
    if (!std::getline(lines, line) || line != RecordHeader) return std::nullopt;
    if (!std::getline(lines, line) || line.rfind("version ", 0) != 0) return std::nullopt;
    Record record;
    record.version = line.substr(8);
    while (std::getline(lines, line)) {
        // 18 is the 16 digits, the space and at least one character of a name.
        if (line.size() < 18 || line[16] != ' ') continue;
        Digest d = 0;
        bool ok = true;
        for (std::size_t i = 0; i < 16 && ok; ++i) {
            const char c = line[i];
            const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            ok = v >= 0;
            d = (d << 4) | Digest(v < 0 ? 0 : v);
        }
        if (ok) record.digests[line.substr(17)] = d;
    }
    return record;
}

std::string recordText(std::string_view version, const std::map<std::string, Digest>& digests) {
    std::string text = std::string(RecordHeader) + "\nversion " + std::string(version) + "\n";
    for (const auto& [name, digest] : digests) text += hex(digest) + " " + name + "\n";
    return text;
}

// The shipped files, relative with "/", in a fixed order.
std::optional<std::vector<std::string>> shippedNames(const fs::path& shipped, std::string& error) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::recursive_directory_iterator it(shipped, fs::directory_options::follow_directory_symlink, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Separate from ec, so an entry whose type cannot be read is passed over without ending
        // the walk.
        std::error_code kind;
        if (it->is_regular_file(kind)) names.push_back(it->path().lexically_relative(shipped).generic_string());
    }
    if (ec) {
        error = "cannot read the installed data in " + shipped.string() + ": " + ec.message();
        return std::nullopt;
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Files the advertisement replacement lists may write.
bool underPubl(std::string_view name) { return name.rfind("Publ/", 0) == 0; }

}  // namespace

std::string refreshShippedFiles(const fs::path& folder, const fs::path& shipped, std::string_view version) {
    const std::optional<Record> record = readRecord(folder);
    if (record && record->version == version) return {};

    std::string error;
    const std::optional<std::vector<std::string>> names = shippedNames(shipped, error);
    if (!names) return error;

    std::map<std::string, Digest> digests;
    for (const std::string& name : *names) {
        const std::optional<std::string> bytes = readBytes(shipped / name);
        if (!bytes) return "cannot read the installed file " + (shipped / name).string();
        const Digest digest = digestOf(*bytes);
        // Recorded even if the target is kept below: this is the digest of the shipped copy, so a
        // file with other content still fails to match at the next version.
        digests[name] = digest;

        const fs::path target = folder / fs::path(name);
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        if (ec) return "cannot create the folder " + target.parent_path().string() + ": " + ec.message();

        const fs::file_status status = fs::status(target, ec);
        bool write = !fs::exists(status);
        if (fs::is_regular_file(status)) {
            // Checked before reading, so a huge file is never loaded into memory.
            const std::uintmax_t size = fs::file_size(target, ec);
            if (ec || size > LargestShippedFile) {
                // Nobody's shipped copy: left alone.
            } else if (const std::optional<std::string> current = readBytes(target)) {
                if (*current != *bytes) {
                    if (!underPubl(name)) {
                        write = true;
                    } else if (record) {
                        // With no entry nothing shows that the file is an old shipped copy, so it
                        // stays. If the record holds digest A, a file with digest A is replaced
                        // and one with digest B is kept.
                        const auto before = record->digests.find(name);
                        write = before != record->digests.end() && before->second == digestOf(*current);
                    }
                }
            }
        }
        // Anything else in the way (a folder, a device) is left alone.
        if (write) {
            error = replaceFile(target, *bytes);
            if (!error.empty()) return error;
        }
    }
    return replaceFile(folder / ShippedRecordName, recordText(version, digests));
}

}  // namespace numelio::app
