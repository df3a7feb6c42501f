// The basic page's favourites (basicpage.h): the list, a name typed or
// chosen, and saving and deleting. A favourite holds all the document
// settings under a name of at most 16 characters; the store keeps at most
// 16 of them.
#include <commctrl.h>

#include <algorithm>
#include <memory>

#include "pcl6/intrface/util.h"
#include "ui/res/uires.h"
#include "ui/ui/namecheck.h"
#include "ui/ui/pages/basicpage.h"
#include "ui/ui/pages/basicpagetext.h"
#include "ui/ui/resstrings.h"
#include "ui/ui/textchecks.h"
#include "ui/ui/uimessage.h"
#include "ui/ui/uimessagebox.h"
#include "ui/ui/watermarklist.h"

namespace {

// The settings' name: at most 255 characters in its field.
constexpr size_t kFavoriteNameChars = sizeof(PrivateDevmode::FavoriteName) / sizeof(WCHAR) - 1;
// A name saved from the page keeps at most 31 characters.
constexpr size_t kSavedNameChars = 31;

std::u16string Text(HMODULE dll, UINT id) { return LoadUiText(dll, id); }

// Shows a message box whose text and caption are both string resources of the given module.
void ShowBox(HWND page, HMODULE dll, UINT textId, UINT captionId, UINT style) {
    UiMessageBox(page, Text(dll, textId).c_str(), Text(dll, captionId).c_str(), style);
}

}  // namespace

// Falls back to the literal when the resource loads as empty, so callers always get a non-empty
// name to compare against. A null context loads from a null module.
std::u16string UntitledName(const UiContext* context) {
    std::u16string name = Text(context ? context->languageDll : nullptr, IDS_UNTITLED);
    return name.empty() ? u"Untitled" : name;
}

// Copies at most kFavoriteNameChars characters and always writes the terminator, so a longer name
// is cut rather than written past FavoriteName. context->priv must be set.
void SetFavoriteName(UiContext* context, const std::u16string& name) {
    const size_t length = std::min(name.size(), kFavoriteNameChars);
    std::copy_n(name.data(), length, context->priv->FavoriteName);
    context->priv->FavoriteName[length] = 0;
}

// Lists the store's names in the store's order. A null store, or a count of 0 or less, gives an
// empty list.
std::vector<std::u16string> StoreNames(SettingsStore* store) {
    std::vector<std::u16string> names;
    if (!store) return names;
    // As many buffers as the list holds, and no more names asked for.
    const INT count = store->GetNameCount();
    if (count <= 0) return names;
    auto buffers = std::make_unique<SettingsName[]>(size_t(count));
    // ListNames may report fewer names than were asked for, so the loop stops at the smaller of
    // the two counts. Each buffer's last character is forced to 0, so a name that filled its
    // buffer still ends.
    const INT listed = store->ListNames(buffers.get(), count);
    for (INT i = 0; i < listed && i < count; ++i) {
        buffers[size_t(i)][CFG_NAME_CHARS - 1] = 0;
        names.emplace_back(buffers[size_t(i)]);
    }
    return names;
}

// Exact, case-sensitive match against a fresh listing, so each call queries the store again.
bool StoreHoldsName(SettingsStore* store, const std::u16string& name) {
    const std::vector<std::u16string> names = StoreNames(store);
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The combo's edit text, cut to kEditTextChars - 1 characters; empty when the combo is not
// attached.
std::u16string BasicPageState::FavoriteText() const {
    WCHAR text[kEditTextChars] = {};
    if (favorites_.Window()) GetWindowTextW(favorites_.Window(), text, kEditTextChars);
    return text;
}

void BasicPageState::SetFavoriteText(const std::u16string& text) {
    if (favorites_.Window()) SetWindowTextW(favorites_.Window(), text.c_str());
}

// Rebuilds the list from the store. An empty store first gets the context's name saved both as a
// favourite and as the current one, when that name fits SETTINGS_NAME_CHARS. The selection is then
// cleared so that SelectFavorite can set it.
void BasicPageState::FillFavorites(UiContext* context) {
    favorites_.Reset();
    SettingsStore* store = store_.get();
    if (!store) return;
    if (store->GetNameCount() == 0 && lstrlenW(context->priv->FavoriteName) <= SETTINGS_NAME_CHARS) {
        store->Save(context->priv->FavoriteName, context, 0);
        store->SaveCurrent(context->priv->FavoriteName, context);
    }
    int index = 0;
    for (const std::u16string& name : StoreNames(store)) favorites_.Insert(index++, name.c_str());
    favorites_.SetSelection(-1);
}

// Selects the list item that matches the context's name. A name the list lacks is replaced by the
// untitled name, in both the context and the edit. When the untitled name is found in the list,
// the edit is left as it is. Delete is enabled only for items past index 0, and only on a writable
// sheet.
void BasicPageState::SelectFavorite(UiContext* context) {
    const std::u16string untitled = UntitledName(context);
    const std::u16string name = context->priv->FavoriteName;
    const int index = favorites_.FindByText(name.c_str());
    favorites_.SetSelection(index);
    if (index >= 0) {
        if (name != untitled) SetFavoriteText(name);
    } else {
        SetFavoriteName(context, untitled);
        SetFavoriteText(untitled);
    }
    delete_.Enable(index > 0 && !context->readOnly ? TRUE : FALSE);
}

// Handles typing. Empty text disables both buttons. Text with forbidden characters is rewritten
// without them and the caret is put at its end; that rewrite is judged when its own edit
// notification arrives. A valid name other than the defaults' name or the untitled name is
// remembered and may be saved. Delete stays off while a name is being typed.
void BasicPageState::OnFavoriteTyped(UiContext* context) {
    std::u16string text = FavoriteText();
    if (text.empty()) {
        save_.Enable(FALSE);
        delete_.Enable(FALSE);
        return;
    }
    if (!IsValidSettingName(text.c_str())) {
        // The text is copied into a terminated WCHAR buffer because RemoveForbiddenChars works in
        // place.
        std::vector<WCHAR> corrected(text.begin(), text.end());
        corrected.push_back(0);
        RemoveForbiddenChars(corrected.data());
        const std::u16string clean = corrected.data();
        SetFavoriteText(clean);
        favorites_.SetEditSelection(int(clean.size()), int(clean.size()));
        return;
    }
    const bool ownName = text != Text(context->languageDll, IDS_DEFAULT_SETTINGS_NAME) && text != UntitledName(context);
    if (ownName) rememberedName_ = text;
    save_.Enable(ownName && !context->readOnly ? TRUE : FALSE);
    delete_.Enable(FALSE);
}

void BasicPageState::OnFavoriteChosen(UiContext* context) {
    HMODULE dll = context->languageDll;
    // Records that a choice was made, so the close-up notification that follows leaves the edit
    // alone.
    selecting_ = true;
    const int index = favorites_.GetSelection();
    if (index < 0) {
        save_.Enable(FALSE);
        return;
    }
    WCHAR item[kEditTextChars] = {};
    const LRESULT length = SendMessageW(favorites_.Window(), CB_GETLBTEXTLEN, WPARAM(index), 0);
    // An item whose text would not fit the buffer is ignored.
    if (length < 0 || length >= kEditTextChars) return;
    favorites_.GetItemText(index, item);
    const std::u16string text = TrimBlanks(item);
    // A nameless favourite cannot be loaded: the user is told, and that is all.
    if (text.empty()) {
        ShowBox(page_, dll, IDS_FAVORITE_EMPTY_CHOICE, IDS_FAVORITES_CAPTION, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // When the chosen name is the one already in use, Delete is offered only if it is also the
    // remembered name.
    if (text == context->priv->FavoriteName) {
        save_.Enable(FALSE);
        if (text == rememberedName_ && !context->readOnly) delete_.Enable(TRUE);
        rememberedName_ = text;
    }
    // A failed load, or no store, leaves the context's name and settings unchanged.
    if (!store_.get() || !store_->Load(text.c_str(), context, 0)) {
        ShowBox(page_, dll, IDS_FAVORITE_UNUSABLE, IDS_FAVORITES_CAPTION, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    SetFavoriteName(context, text);
    DEVMODEW* pub = context->pub;
    const short countryPaper = IsA4Country() ? DMPAPER_A4 : DMPAPER_LETTER;
    // Paper ids above 287 are looked up as custom papers. An id the custom list no longer holds
    // falls back to the country's paper, A4 or Letter.
    if (pub->dmPaperSize > 287) {
        CustomPaperRecord record{};
        if (!FindCustomPaperById(pub->dmPaperSize, &record)) pub->dmPaperSize = countryPaper;
    }
    INT count = 0;
    std::unique_ptr<WatermarkRecord[]> watermarks = LoadWatermarkList(&count);
    // A loaded watermark index that is no longer in the list is replaced by the whole record of
    // the first watermark.
    if (watermarks && count > 0) {
        bool found = false;
        for (INT i = 0; i < count && !found; ++i) found = watermarks[i].index == context->priv->WatermarkData.index;
        if (!found) context->priv->WatermarkData = watermarks[0];
    }
    LoadControls(context);
    rememberedName_ = text;
    // The defaults' favourite always gets the country's paper, in DEVMODE tenths of a millimetre:
    // A4 is 2100 x 2970 and Letter is 2159 x 2794.
    if (text == Text(dll, IDS_DEFAULT_SETTINGS_NAME)) {
        const bool a4 = countryPaper == DMPAPER_A4;
        pub->dmPaperSize = countryPaper;
        pub->dmPaperWidth = a4 ? 2100 : 2159;
        pub->dmPaperLength = a4 ? 2970 : 2794;
        save_.Enable(FALSE);
        delete_.Enable(FALSE);
    }
    save_.Enable(FALSE);
    Changed();
    // The collation picture shows collation and reverse order, and a load may change either.
    InvalidateRect(GetDlgItem(page_, IDC_BASIC_COLLATION_PICTURE), nullptr, TRUE);
}

// Leaving the edit while it is empty puts back the remembered name.
void BasicPageState::OnFavoriteKillFocus(UiContext* context) {
    const std::u16string text = FavoriteText();
    if (text.empty()) SetFavoriteText(rememberedName_);
    if (FavoriteText() == UntitledName(context)) save_.Enable(FALSE);
}

// When the drop-down closes without a choice, the edit shows the context's name again, which drops
// anything typed.
void BasicPageState::OnFavoriteCloseUp(UiContext* context) {
    if (selecting_) {
        selecting_ = false;
        return;
    }
    SetFavoriteText(context->priv->FavoriteName);
}

// Cancelling a drop-down selection while the default favourite is highlighted turns both buttons
// off.
void BasicPageState::OnFavoriteSelEndCancel(UiContext* context) {
    const int index = favorites_.GetSelection();
    if (index < 0) return;
    WCHAR item[kEditTextChars] = {};
    const LRESULT length = SendMessageW(favorites_.Window(), CB_GETLBTEXTLEN, WPARAM(index), 0);
    if (length < 0 || length >= kEditTextChars) return;
    favorites_.GetItemText(index, item);
    if (item == Text(context->languageDll, IDS_DEFAULT_FAVORITE)) {
        save_.Enable(FALSE);
        delete_.Enable(FALSE);
    }
}

// Saves the settings under the trimmed edit text. An existing name is replaced only after the user
// agrees, and its item moves to the end of the list. A new name needs a free place in the store.
// The context takes the name before saving, so the stored settings carry it.
void BasicPageState::OnSave(UiContext* context) {
    SettingsStore* store = store_.get();
    if (!store) return;
    std::u16string name = TrimBlanks(FavoriteText());
    if (name.empty()) {
        UiMessage(page_, IDS_FAVORITE_UNUSABLE).ShowWarningFromDialog();
        return;
    }
    // For example, a 40-character name is saved as its first 31 characters.
    if (name.size() > kSavedNameChars) name.resize(kSavedNameChars);
    const bool exists = StoreHoldsName(store, name);
    // Replacing a favourite adds none: only a new name needs room.
    if (!exists && store->GetNameCount() >= store->GetMaxNames()) {
        UiMessage(page_, IDS_FAVORITES_FULL).ShowWarningFromDialog();
        return;
    }
    if (exists) {
        if (UiMessage(page_, IDS_FAVORITE_REPLACE).AskYesNo() != IDYES) return;
        const int old = favorites_.FindByText(name.c_str());
        // The old item is removed so the name appears once, at the end of the list.
        if (old >= 0) favorites_.Delete(old);
    }
    SetFavoriteName(context, name);
    if (!store->Save(name.c_str(), context, 0)) return;
    const int count = int(SendMessageW(favorites_.Window(), CB_GETCOUNT, 0, 0));
    const int index = favorites_.Insert(count < 0 ? 0 : count, name.c_str());
    favorites_.SetSelection(index);
    rememberedName_ = name;
    save_.Enable(FALSE);
    delete_.Enable(TRUE);
    Changed();
}

// Deletes the favourite named in the edit if the store lists it; a store with one name keeps it.
// Reloading the controls afterwards runs SelectFavorite. If the context's name was the deleted
// one, it is no longer found, so the context becomes untitled.
void BasicPageState::OnDelete(UiContext* context) {
    SettingsStore* store = store_.get();
    const std::u16string name = TrimBlanks(FavoriteText());
    if (name.empty() || !store) return;
    const INT count = store->GetNameCount();
    if (count <= 1) {
        UiMessageBox(page_, u"The default settings can not be deleted", u"Error", MB_OK | MB_ICONERROR);
        return;
    }
    const std::vector<std::u16string> names = StoreNames(store);
    if (names.empty()) {
        UiMessageBox(page_, u"Get setting error", u"Error", MB_OK | MB_ICONERROR);
        return;
    }
    if (std::find(names.begin(), names.end(), name) == names.end()) return;
    store->Delete(name.c_str());
    const int index = favorites_.FindByText(name.c_str());
    if (index >= 0) favorites_.Delete(index);
    LoadControls(context);
    Changed();
}
