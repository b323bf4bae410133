/*
 * Registers the seven cases of a self-test and forwards each one to its shared routine.
 * Registration stores only a binding to the object, so the bodies read config and recordSize when
 * a case runs, and SetUp must have filled them by then. The template bodies live here, and the
 * instantiations at the end supply them to the self-test classes.
 */
#include "selftest/self_tests.h"

#include <boost/bind/bind.hpp>

#include "analysis/pva_event.h"
#include "analysis/tavrin_edp_event.h"
#include "analysis/tavrin_event.h"
#include "analysis/vsk_event_base.h"
#include "selftest/routines/bounce_test.h"
#include "selftest/routines/event_helpers.h"
#include "selftest/routines/find_test.h"
#include "selftest/routines/next_tests.h"
#include "selftest/routines/online_offline_comparison.h"
#include "selftest/routines/set_sources_test.h"

namespace Tavrin {

// The order of the calls fixes the index of each case: EventEnumBounceTest is 0 and
// EventEnumTestSetSourcesSkolvane is 6. The bindings hold a plain pointer to this object, so they
// must not be run after it is gone.
template <class TBufType, class EventHelper>
void EventEnumSelfTest<TBufType, EventHelper>::AddTests()
{
    using Self = EventEnumSelfTest<TBufType, EventHelper>;
    constexpr double CaseValue = 60.0;
    // CaseName returns a temporary string, so the pointer from c_str() is valid only until this
    // statement ends.
    AddTestCase(boost::bind(&Self::EventEnumBounceTest, this), CaseName("EventEnumBounceTest").c_str(), CaseValue);
    AddTestCase(boost::bind(&Self::EventEnumBounceTest2, this), CaseName("EventEnumBounceTest2").c_str(), CaseValue);
    AddTestCase(boost::bind(&Self::EventEnumTestNextOffline, this), CaseName("EventEnumTestNextOffline").c_str(),
                CaseValue);
    AddTestCase(boost::bind(&Self::EventEnumTestNextOnline, this), CaseName("EventEnumTestNextOnline").c_str(),
                CaseValue);
    AddTestCase(boost::bind(&Self::EventEnumOnlineOfflineComparison, this),
                CaseName("EventEnumOnlineOfflineComparison").c_str(), CaseValue);
    AddTestCase(boost::bind(&Self::EventEnumTestFind, this), CaseName("EventEnumTestFind").c_str(), CaseValue);
    AddTestCase(boost::bind(&Self::EventEnumTestSetSourcesSkolvane, this),
                CaseName("EventEnumTestSetSourcesSkolvane").c_str(), CaseValue);
}

template <class TBufType, class EventHelper>
void EventEnumSelfTest<TBufType, EventHelper>::EventEnumBounceTest()
{
    // This flag is the only difference between the two bounce cases; EventEnumBounceTest2 passes
    // true.
    stdtests::EventEnumBounceTest<TBufType, EventHelper>(config, false);
}

template <class TBufType, class EventHelper>
void EventEnumSelfTest<TBufType, EventHelper>::EventEnumBounceTest2()
{
    stdtests::EventEnumBounceTest<TBufType, EventHelper>(config, true);
}

template <class TBufType, class EventHelper>
void EventEnumSelfTest<TBufType, EventHelper>::EventEnumTestNextOffline()
{
    // No record type is named here, unlike in the bounce, comparison, find and set-sources cases.
    // The routine gets config and recordSize alone, so SetUp has to set both.
    stdtests::EventEnumTestNextOffline(config, recordSize);
}

template <class TBufType, class EventHelper>
void EventEnumSelfTest<TBufType, EventHelper>::EventEnumTestNextOnline()
{
    stdtests::EventEnumTestNextOnline(config, recordSize);
}

template <class TBufType, class EventHelper>
void EventEnumSelfTest<TBufType, EventHelper>::EventEnumOnlineOfflineComparison()
{
    stdtests::EventEnumOnlineOfflineComparison<TBufType, EventHelper>(config);
}

template <class TBufType, class EventHelper>
void EventEnumSelfTest<TBufType, EventHelper>::EventEnumTestFind()
{
    stdtests::EventEnumTestFind<TBufType>(config);
}

template <class TBufType, class EventHelper>
void EventEnumSelfTest<TBufType, EventHelper>::EventEnumTestSetSourcesSkolvane()
{
    stdtests::EventEnumTestSetSourcesSkolvane<TBufType>(config);
}

// The header declares these instantiations extern, so a self-test on a new record type needs a
// line in both places. Four are enough for five self-tests, because both end-diastolic point tests
// share the first.
template class EventEnumSelfTest<TavrinEdpEvent, stdtests::GenericHelper<TavrinEdpEvent>>;
template class EventEnumSelfTest<TavrinEvent, stdtests::GenericHelper<TavrinEvent>>;
template class EventEnumSelfTest<VSKEventBase, stdtests::VSKEventBasehelper>;
template class EventEnumSelfTest<PVAEvent, stdtests::GenericHelper<PVAEvent>>;

}  // namespace Tavrin
