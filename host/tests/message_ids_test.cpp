/*
 * Checks how message and type ids are put together from a class id and an index. The class id
 * comes from the framework's registry, is asked for once per GUID and is then kept for the
 * process. If no registry can be had, the bare index is answered and nothing is kept, so a later
 * request can still succeed. The cases that depend on a first request run in a fresh process for
 * that reason.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/boot_log.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_message_indices.h"
#include "host/tests/fake_framework.h"
#include "host/tests/fresh_process.h"

namespace {

using host_tests::ExpectInFreshProcess;

// The framework library beside the program refuses, so that no registry can be had.
void WithoutFramework()
{
    // Set before the first id is asked for, because that request is what loads the framework
    // library.
    setenv("HOST_TESTS_FRAMEWORK_FAILS", "1", 1);
    VSK::SetBootLogSink([](std::string_view) {});
}

TEST(MessageIds, AreTheClassIdShiftedLeftOrTheIndex)
{
    fake::InstallFramework();
    ULONG id = 0;
    using namespace Tavrin::MessageIndex;
    // Class id 0x0123 shifted left by 16 bits, with index 21 (0x15) in the low half, gives
    // 0x01230015.
    EXPECT_EQ((*MsgIdClass<&TavrinDocumentGUID, Analyze>::GetMsgId(&id)), 0x01230015u);
    EXPECT_EQ((*MsgIdClass<&TavrinDocumentGUID, LastMacroCommand>::GetMsgId(&id)), 0x01230121u);
    EXPECT_EQ((*MsgIdClass<&HostDocMsgGUID, 2>::GetMsgId(&id)), 0x04560002u);
    EXPECT_EQ((*TypeIdClass<&TavrinDocumentGUID, EdpEventType>::GetTypeId(&id)), 0x01230001u);
    WORD classId = 0;
    // The answer is the caller's own pointer, which lets the other checks dereference the call
    // directly.
    EXPECT_EQ(MsgIdClass<&TavrinDocumentGUID>::GetClassId(&classId), &classId);
    EXPECT_EQ(classId, 0x0123);
}

TEST(MessageIds, AskTheRegistryOncePerGuidWhateverTheOrder)
{
    ExpectInFreshProcess([] {
        fake::InstallFramework();
        fake::FakeFramework& framework = fake::Framework();
        ULONG id = 0;
        // The second class is asked first and gets the first id the registry hands out.
        const ULONG second = *MsgIdClass<&HostMsgGUID_4EC14960, 16>::GetMsgId(&id);
        const ULONG first = *MsgIdClass<&HostMsgGUID_3A7D80F0, 4>::GetMsgId(&id);
        EXPECT_EQ(second, MOX::MakeMsgId(framework.classIds[HostMsgGUID_4EC14960], 16));
        EXPECT_EQ(first, MOX::MakeMsgId(framework.classIds[HostMsgGUID_3A7D80F0], 4));
        // The upper halves are the class ids, which must differ between two GUIDs.
        EXPECT_NE(first >> 16, second >> 16);

        // Two rounds of two calls, with another index and with none, add no registration: the id
        // is kept per GUID and not per index.
        for (int call = 0; call < 2; ++call) {
            MsgIdClass<&HostMsgGUID_3A7D80F0, 14>::GetMsgId(&id);
            WORD classId = 0;
            MsgIdClass<&HostMsgGUID_3A7D80F0>::GetClassId(&classId);
        }
        EXPECT_EQ(framework.registerGuidCalls[HostMsgGUID_3A7D80F0], 1);
        EXPECT_EQ(framework.registerGuidCalls[HostMsgGUID_4EC14960], 1);
    });
}

TEST(MessageIds, WithoutRegistryAreBareIndicesAndNothingIsKept)
{
    ExpectInFreshProcess([] {
        WithoutFramework();
        WORD classId = 7;
        // The 7 set beforehand shows that 0 is really written when there is no registry.
        EXPECT_EQ((*MsgIdClass<&TavrinDocumentGUID>::GetClassId(&classId)), 0);
        ULONG id = 0;
        EXPECT_EQ((*MsgIdClass<&TavrinDocumentGUID, 21>::GetMsgId(&id)), 21u);

        // The registry appears in the same process, and the same calls now give full ids. Had the
        // earlier 0 been kept, they would still answer 21 and 0.
        fake::InstallFramework();
        EXPECT_EQ((*MsgIdClass<&TavrinDocumentGUID, 21>::GetMsgId(&id)), 0x01230015u);
        EXPECT_EQ((*MsgIdClass<&TavrinDocumentGUID>::GetClassId(&classId)), 0x0123);
        EXPECT_EQ(fake::Framework().registerGuidCalls[TavrinDocumentGUID], 1);
    });
}

}  // namespace
