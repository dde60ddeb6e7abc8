#include "system/DebugStream.h"

#include <atomic>
#include <windows.h>

namespace {

void SystemOutput(const wchar_t* text) {
    OutputDebugStringW(text);
}

// Streams live on any thread; the function is read atomically.
std::atomic<DebugOutput::OutputFunction> ActiveOutput{SystemOutput};

}  // namespace

DebugStreamBuf::DebugStreamBuf() {}

DebugStreamBuf::~DebugStreamBuf() {}

DebugStreamBuf::int_type DebugStreamBuf::overflow(int_type c) {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        const wchar_t text[2] = {
            static_cast<wchar_t>(static_cast<unsigned char>(traits_type::to_char_type(c))), L'\0'};
        ActiveOutput.load()(text);
    }
    return traits_type::not_eof(c);
}

DebugStreamBuf::int_type DebugStreamBuf::underflow() {
    return traits_type::eof();
}

int DebugStreamBuf::sync() {
    return 0;
}

void DebugStreamBuf::imbue(const std::locale&) {}

// The base is made without a buffer (the member does not exist yet) and then
// pointed at it; rdbuf also clears the bad state that the null buffer set.
DebugStream::DebugStream() : std::basic_ostream<char>(nullptr) {
    rdbuf(&buffer_);
}

DebugStream::~DebugStream() {}

namespace DebugOutput {

OutputFunction SetOutputFunction(OutputFunction function) {
    return ActiveOutput.exchange(function != nullptr ? function : SystemOutput);
}

}  // namespace DebugOutput
