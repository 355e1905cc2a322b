#include "menus/menupage.h"

#include "menus/saved_progress.h"
#include "menus/upgradepage.h"
#include "platform/store.h"

void Menupage::Addcash(int Amount) { add_to_stored(pf::saved_progress(), Upgradepage::Totalcash, Amount); }

int Menupage::Getcash() { return pf::saved_progress().get_int(Upgradepage::Totalcash); }
