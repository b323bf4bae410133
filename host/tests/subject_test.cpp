/*
 * Checks that a subject hands its observer calls to the framework's event manager and returns that
 * manager's HRESULT unchanged, and that the same calls give E_FAIL when the manager is refused.
 * The fake framework records what arrives. An inner scope ends the subject's life before the
 * removal lists are read.
 */
#include <gtest/gtest.h>

#include "host/tests/fake_framework.h"
#include "host/tests/fresh_process.h"
#include "host/tests/test_objects.h"

namespace {

TEST(Subjects, ForwardToTheEventManagerAndAnswerWhatItAnswers)
{
    fake::InstallFramework();
    fake::FakeFramework& framework = fake::Framework();
    framework.Reset();
    const ComPtr<host_tests::CountedEventHandler> observer(new host_tests::CountedEventHandler);
    // A success code other than S_OK, so a subject that reduced every success to S_OK would not
    // pass.
    const HRESULT answer = hresult_from_bits(0x00040003);
    {
        host_tests::TestSubject subject;
        framework.eventResult = answer;
        const ULONG data = 1;
        EXPECT_EQ(subject.Attach(observer.Get()), answer);
        EXPECT_EQ(subject.Subscribe(observer.Get(), 42, 0), answer);
        EXPECT_EQ(subject.Notify(42, &data), answer);
        EXPECT_EQ(subject.Detach(observer.Get()), answer);
        EXPECT_TRUE(framework.subscriptions.empty());
    }
    EXPECT_EQ(framework.removedSubjects.size(), 1u);
}

TEST(Subjects, WithoutAnEventManagerFailAndAreStillDestroyed)
{
    host_tests::ExpectInFreshProcess([] {
        fake::InstallFramework();
        fake::FakeFramework& framework = fake::Framework();
        framework.refused.insert(IID_IMOXEventManager);
        {
            const ComPtr<host_tests::CountedEventHandler> observer(
                new host_tests::CountedEventHandler);
            // Declared after the observer, so it is destroyed first, while the observer still
            // exists.
            host_tests::TestSubject subject;
            EXPECT_EQ(subject.Attach(observer.Get()), E_FAIL);
            EXPECT_EQ(subject.Detach(observer.Get()), E_FAIL);
            EXPECT_EQ(subject.Subscribe(observer.Get(), 42, 0), E_FAIL);
            EXPECT_EQ(subject.Notify(42, nullptr), E_FAIL);
        }
        EXPECT_TRUE(framework.removedSubjects.empty());
        EXPECT_TRUE(framework.removedObservers.empty());
    });
}

}  // namespace
