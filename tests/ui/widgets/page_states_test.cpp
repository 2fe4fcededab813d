/*
 * Checks that PageStates holds one value per type for each owner, makes it at the first get() and
 * destroys its values in the reverse order of their making. ScopedPageStates chooses the owner
 * CurrentPageStates() returns within a scope, and leaving that scope brings the former one back.
 */
#include "ui/widgets/page_states.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zentara::ui {
namespace {

struct Form {
    std::string text;
    int made = 0;
};

// Records its own destruction, to show the order in which an owner lets its values go.
struct Recorder {
    std::vector<std::string>* log = nullptr;
    std::string name;
    ~Recorder() {
        if (log) log->push_back(name);
    }
};
// Two distinct types, because get() finds a value by its type: one type would give a single value
// and no order to see.
struct FirstRecorder : Recorder {};
struct SecondRecorder : Recorder {};

TEST(PageStates, EachOwnerKeepsItsOwnValuesAndTheBindingNests) {
    PageStates first;
    PageStates second;
    {
        ScopedPageStates bindFirst(first);
        CurrentPageStates().get<Form>().text = "first window";
        {
            ScopedPageStates bindSecond(second);
            EXPECT_EQ(&CurrentPageStates(), &second);
            EXPECT_EQ(CurrentPageStates().get<Form>().text, "");
            CurrentPageStates().get<Form>().text = "second window";
        }
        EXPECT_EQ(&CurrentPageStates(), &first);
        EXPECT_EQ(CurrentPageStates().get<Form>().text, "first window");
    }
    EXPECT_EQ(second.get<Form>().text, "second window");
    // Unbound, the process's own value serves and is neither owner's.
    EXPECT_NE(&CurrentPageStates(), &first);
    EXPECT_NE(&CurrentPageStates(), &second);
}

TEST(PageStates, AMakerRunsOncePerOwnerAndValuesGoInTheReverseOrderOfTheirMaking) {
    int calls = 0;
    auto make = [&calls] {
        Form form;
        form.made = ++calls;
        return form;
    };
    PageStates states;
    EXPECT_EQ(states.get<Form>(make).made, 1);
    // The stored value comes back and the maker is not run, so calls stays 1 and the next owner's
    // value gets 2.
    EXPECT_EQ(states.get<Form>(make).made, 1);
    PageStates other;
    EXPECT_EQ(other.get<Form>(make).made, 2);

    std::vector<std::string> log;
    {
        PageStates owner;
        // get() makes a value whose log is null; the assignment hands it the log, and the
        // temporary writes "first" as it dies.
        owner.get<FirstRecorder>() = FirstRecorder{{&log, "first"}};
        owner.get<SecondRecorder>() = SecondRecorder{{&log, "second"}};
        log.clear();  // the temporaries above
    }
    EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));
}

}  // namespace
}  // namespace zentara::ui
