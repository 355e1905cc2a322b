/*
 * Turns a tap on a theme or level entry into calls on the menu page, the theme page and the level
 * page. The buttons hold only their own number or content name and read the rest through the
 * shared page handles or the saved flags.
 */
#include "menus/page_buttons.h"

#include "menus/levelselectionpage.h"
#include "menus/menupage.h"
#include "menus/saved_progress.h"
#include "menus/themeselection.h"
#include "platform/describe.h"
#include "platform/store.h"

void Themebutton::describe(pf::Describe<Themebutton>& d) {
    d.field("number", &Themebutton::number);
    d.method("pick", &Themebutton::pick);
}

void Themebutton::pick() {
    // Themes count from 1 and flags from 0, so theme 3 reads index 2.
    if (!game::flag_is_set(pf::saved_progress(), Themeselection::Themeunlocked, number - 1)) {
        if (Themeselection::Obj) Themeselection::Obj->Purchasetheme(number);
        // The theme page stays up after an unlock; opening the levels takes another tap.
        return;
    }
    if (!Menupage::obj) return;
    // The level page holds one list per theme, "Levels1" to "Levels4"; only the chosen one is shown.
    if (pf::Object* page = Menupage::obj->LevelSelect.get())
        for (int t = 1; t <= game::k_theme_count; ++t)
            if (pf::Object* list = page->find_child("Levels" + std::to_string(t)))
                list->set_active(t == number);
    Menupage::obj->showLevelSeclectionNow(number);
    if (Themeselection::Obj) Themeselection::Obj->Themesdown();
}

void Levelbutton::describe(pf::Describe<Levelbutton>& d) {
    d.field("content", &Levelbutton::content).field("number", &Levelbutton::number);
    d.method("pick", &Levelbutton::pick);
}

void Levelbutton::pick() {
    auto* page = object().get_component_in_parent<Levelselectionpage>();
    // Both pages are checked first, so a missing one leaves the theme content unchanged.
    if (!page || !Menupage::obj) return;
    Menupage::obj->SetTheme(content);
    page->SelectLevel(number);
}
