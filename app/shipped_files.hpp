// Seeds a working folder from the shipped data (share/numelio once installed)
// and refreshes it when the installed version changes.
//
// The folder's record ".numelio-shipped" holds the version it was last filled
// from and a digest of every shipped file as shipped. When the record names
// the running version nothing is read but the record. Otherwise every shipped
// file is brought in:
//   - a missing file is copied;
//   - under help/ and at the top (help pages, pictures, the licence) a file that
//     differs from the shipped one is replaced by it;
//   - under Publ/ (house advertisements, their pictures, the placeholder
//     picture) a file is replaced only while it still equals the copy shipped
//     before (its digest in the record): the advertisement replacement lists
//     write into Publ/, and what they wrote is kept.
// Files that are not shipped (CONFIG.INI, LC.INI, MEMORY.TXT, exports, batch
// files, downloads) are never touched. Each file is written to a temporary name
// beside it and renamed over the old one, and the record is written last, so a
// seed stopped at any point leaves whole files and is completed by the next
// start; two starts at once each write whole, identical files.
//
// Plain C++ (std::filesystem): the batch program links no toolkit.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace numelio::app {

inline constexpr char ShippedRecordName[] = ".numelio-shipped";

// Brings the shipped files from `shipped` into `folder` as described above.
// Returns "" on success, else the reason naming the file (a full disk, a
// folder that cannot be written).
std::string refreshShippedFiles(const std::filesystem::path& folder, const std::filesystem::path& shipped,
                                std::string_view version);

}  // namespace numelio::app
