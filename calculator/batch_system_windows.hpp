// Windows helpers under the batch files, also used by the Windows launcher
// (app/launcher_windows.cpp) and tested on their own.
#pragma once

#include <string>
#include <string_view>

#include "calculator/batch_system.hpp"

namespace numelio::calculator::batch_system::windows {

// Windows-1252 bytes to UTF-16 and back (MultiByteToWideChar and
// WideCharToMultiByte with code page 1252). fromWide fails on a character
// that Windows-1252 cannot express instead of writing a substitute.
bool toWide(std::string_view text, std::wstring& wide);
bool fromWide(std::wstring_view wide, std::string& text);

// A clear English text for a Windows error code.
std::string errorText(unsigned long error);

// What a name's attributes (GetFileAttributesW) show: a reparse point (symbolic
// link, junction, any other) before a folder, a device, else a regular file.
Kind kindOfAttributes(unsigned long attributes);

// What an opened handle is, from GetFileType and its attributes.
Kind kindOfOpened(unsigned long fileType, unsigned long attributes);

}  // namespace numelio::calculator::batch_system::windows
