// The names the basic page gives settings: the untitled name, the
// favourite's name in the settings, and whether the favourites store holds
// a name.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "ui/ui/settingsstore.h"
#include "ui/ui/uicontext.h"

// String 5005 of the context's language DLL, or "Untitled" when it is missing.
std::u16string UntitledName(const UiContext* context);
// Makes `name` the settings' FavoriteName, cut to the field's 255 characters.
void SetFavoriteName(UiContext* context, const std::u16string& name);
// The store's names in list order, as many as it holds (none when it cannot
// be read).
std::vector<std::u16string> StoreNames(SettingsStore* store);
// TRUE when the store holds a favourite of exactly this name.
bool StoreHoldsName(SettingsStore* store, const std::u16string& name);
