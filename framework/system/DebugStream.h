#pragma once
// An output stream whose text goes to the debugger through
// OutputDebugStringW, one character at a time (nothing is buffered). Code that
// reports something makes a local DebugStream, writes to it with the stream
// operators and std::endl, and lets it go.
#include <locale>
#include <ostream>
#include <streambuf>

class DebugStreamBuf : public std::basic_streambuf<char> {
public:
    DebugStreamBuf();
    virtual ~DebugStreamBuf();

protected:
    // Widens the character to one UTF-16 unit (bytes above 127 as Latin-1)
    // and sends it; never returns end-of-file.
    int_type overflow(int_type c) override;
    // The stream cannot be read: end-of-file.
    int_type underflow() override;
    // Nothing is pending: 0.
    int sync() override;
    // Does nothing.
    void imbue(const std::locale& locale) override;

private:
    DebugStreamBuf(const DebugStreamBuf&) = delete;
    DebugStreamBuf& operator=(const DebugStreamBuf&) = delete;
};

class DebugStream : public std::basic_ostream<char> {
public:
    DebugStream();
    virtual ~DebugStream();

private:
    DebugStreamBuf buffer_;
};

namespace DebugOutput {

// Where the text goes: OutputDebugStringW by default. The function receives
// one NUL-terminated string per character written. Tests replace it; null
// restores the default. Returns the previous function.
typedef void (*OutputFunction)(const wchar_t* text);
OutputFunction SetOutputFunction(OutputFunction function);

}  // namespace DebugOutput
