#pragma once
// The interface of the resource library libCamlyn_Res.so. The program loads it at start-up
// by name from the program folder; every user-visible text, menu and dialog template comes
// from it, referred to by number.
//
// Strings are UTF-8 and live as long as the library is loaded. Menus, dialog templates and
// bitmaps are registered in Qt's resource system when the library loads, under
// ":/camlyn_res/menus/<id>.menu", ":/camlyn_res/dialogs/<id>.ui" and
// ":/camlyn_res/bitmaps/<id>.png" (icons: ":/camlyn_res/icons/<id>.png").

extern "C" {

// Version of this interface; the program refuses a library of another version.
int camlyn_res_interface_version();

// The text of a string id, or nullptr when the library has none.
const char* camlyn_res_string(int id);

}

inline constexpr int kCamlynResInterfaceVersion = 1;
