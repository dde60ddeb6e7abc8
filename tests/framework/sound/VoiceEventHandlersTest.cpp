/*
 * Checks that buffer-end handlers run in the order they were added and receive the dispatched
 * context. Each handler appends its letter to a shared string, which must be cleared before a
 * dispatch so that it spells just those calls.
 */
#include "sound/VoiceEventHandlers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string calls;
void* seenContext = nullptr;

void HandlerA(void* context) {
    calls += 'A';
    seenContext = context;
}
void HandlerB(void*) { calls += 'B'; }

TEST(VoiceEventHandlers, BufferEndListKeepsOrderAndRemovesFirstMatch) {
    VoiceEventHandlers handlers;
    handlers.AddBufferEndHandler(HandlerA);
    handlers.AddBufferEndHandler(HandlerB);
    handlers.AddBufferEndHandler(HandlerA);
    calls.clear();
    int context = 0;
    handlers.DispatchBufferEnd(&context);
    EXPECT_EQ(calls, "ABA");
    EXPECT_EQ(seenContext, &context);

    // Of A, B, A the first A goes, leaving B, A; removing the last would leave A, B.
    handlers.RemoveBufferEndHandler(HandlerA);
    calls.clear();
    handlers.DispatchBufferEnd(nullptr);
    EXPECT_EQ(calls, "BA");
    handlers.RemoveBufferEndHandler(HandlerB);
    handlers.RemoveBufferEndHandler(HandlerB);  // absent: nothing happens
    EXPECT_EQ(handlers.BufferEndHandlerCount(), 1u);

    // The other events have no handlers and call nothing.
    calls.clear();
    handlers.DispatchBufferStart(nullptr);
    handlers.DispatchLoopEnd(nullptr);
    handlers.DispatchStreamEnd();
    handlers.DispatchVoiceError(nullptr, E_FAIL);
    EXPECT_EQ(calls, "");
}

}  // namespace
