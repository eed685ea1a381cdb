#pragma once

#include "resources/StringTable.h"

// Numbers of the program's resources, controls, commands and private messages. The
// buttons every dialog knows and the standard commands are the framework's
// (framework/FrameworkIds.h).
// IDR_MAINFRAME (2) and IDR_TOLVANTYPE (3) are the string table entries of the same
// number; the menu bars, key table, icons and toolbar bitmap share those numbers.

// Dialog templates.
constexpr unsigned IDD_ABOUTBOX = 100;
constexpr unsigned IDD_TOLVANE_FORM = 101;
constexpr unsigned IDD_NEWCLASS = 102;
constexpr unsigned IDD_MORE = 106;
constexpr unsigned IDD_USAGE = 107;

// About box (100).
constexpr int IDC_VERSION = 1037;

// Template view form (101).
constexpr int IDC_H_HEADER = 1000;
constexpr int IDC_CPP_HEADER = 1001;
constexpr int IDC_NEW_CLASS = 1002;
constexpr int IDC_DEFAULTS = 1004;

// Create Class dialog (102).
constexpr int IDC_FILE_NAME = 1005;
constexpr int IDC_VIRTUAL_DESTRUCTOR = 1006;
constexpr int IDC_PUBLIC_FUNCTIONS = 1007;
constexpr int IDC_VIRTUAL_PUBLIC_FUNCTIONS = 1008;
constexpr int IDC_IMPLEMENTATION_FUNCTIONS = 1009;
constexpr int IDC_VIRTUAL_IMPLEMENTATION_FUNCTIONS = 1010;
constexpr int IDC_PUBLIC_DATA = 1011;
constexpr int IDC_PROTECTED_DATA = 1012;
constexpr int IDC_PRIVATE_DATA = 1013;
constexpr int IDC_BROWSE = 1014;
constexpr int IDC_CLASS_NAME = 1015;
constexpr int IDC_BASE_CLASS_NAME = 1016;
constexpr int IDC_COPY_CONSTRUCTOR = 1017;
constexpr int IDC_OPERATOR_ASSIGN = 1018;
constexpr int IDC_DEFAULT_CONSTRUCTOR = 1019;
constexpr int IDC_MORE = 1020;
constexpr int IDC_ALL_ON = 1025;
constexpr int IDC_ALL_OFF = 1026;

// More dialog (106); "On" and "Off" are IDC_ALL_ON and IDC_ALL_OFF here too.
constexpr int IDC_SCHEMA = 1000;
constexpr int IDC_PARENT_TYPEDEF = 1023;
constexpr int IDC_LOCAL_CONST_REF = 1024;
constexpr int IDC_KIND_NONE = 1027;
constexpr int IDC_KIND_DYNAMIC = 1028;
constexpr int IDC_KIND_DYNCREATE = 1029;
constexpr int IDC_LOCAL_CONST_PTR = 1030;
constexpr int IDC_LOCAL_REF = 1031;
constexpr int IDC_LOCAL_PTR = 1032;
constexpr int IDC_KIND_SERIAL = 1033;
constexpr int IDC_MFC_GROUP = 1034;
constexpr int IDC_SCHEMA_LABEL = 1035;
constexpr int IDC_MESSAGE_MAP = 1036;
constexpr int IDC_GLOBAL_CONST_REF = 1037;
constexpr int IDC_GLOBAL_CONST_PTR = 1038;
constexpr int IDC_GLOBAL_REF = 1039;
constexpr int IDC_GLOBAL_PTR = 1040;

// Commands of the program's own; the standard ones are in framework/FrameworkIds.h.
// The "&Help" buttons of the class dialogs carry ID_HELP_USAGE as their id.
constexpr unsigned ID_HELP_USAGE = 32771;
constexpr unsigned ID_VIEW_PREVIEW = 32780;

// The note the Little Help window posts to the main window when it ends: the
// private message number, the user-message base 0x0400 plus 50.
constexpr unsigned WM_USAGE_CLOSED = 0x0432;
