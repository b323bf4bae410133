#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/owl/button.h"
#include "platform/owl/edit.h"
#include "platform/owl/static.h"
#include "platform/owl/window.h"
#include "views/make_controls.h"

namespace views_tests {
namespace {

// Each control is its parent's child of the id, made with the parent; a button and a check box
// take their caption from the string table (146 "ESPVR", 147 "EDPVR").
TEST(MakeControls, ChildrenOfTheirIdsWithTheirCaptions)
{
    OWL::TWindow parent(nullptr, L"parent");
    const auto label = Tavrin::MakeStatic(&parent, 11);
    const auto button = Tavrin::MakeButton(&parent, 12, 146);
    const auto box = Tavrin::MakeCheckBox(&parent, 13, 147);
    const auto edit = Tavrin::MakeEdit(&parent, 14);
    ASSERT_TRUE(parent.Create());
    struct Case {
        OWL::TWindow& control;
        int id;
        const wchar_t* className;
        const wchar_t* text;
    };
    const Case cases[] = {
        {*label, 11, L"Static", L""},
        {*button, 12, L"Button", L"ESPVR"},
        {*box, 13, L"Button", L"EDPVR"},
        {*edit, 14, L"Edit", L""},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.control.GetHandle(), nullptr) << c.id;
        EXPECT_EQ(parent.ChildWithId(c.id), &c.control);
        EXPECT_EQ(GetParent(c.control.GetHandle()), parent.GetHandle());
        EXPECT_EQ(std::wstring(c.control.GetClassName()), c.className);
        EXPECT_EQ(c.control.GetWindowText(), c.text);
    }
    box->Check();
    EXPECT_TRUE(box->IsChecked());
}

}  // namespace
}  // namespace views_tests
