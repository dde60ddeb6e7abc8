#pragma once

#include <string>

// Conversions between 8-bit text in the ANSI code page (config.txt, the
// script, texture names in model files) and the UTF-16 the program draws and
// opens files with. Text is converted up to its first terminator, whatever its
// length. On failure the out string is left empty and the result is false.
bool ConvertToWideString(const std::string& in, std::wstring& out);
bool ConvertToAnsiString(const std::wstring& in, std::string& out);
