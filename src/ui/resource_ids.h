// The ids of the desktop front end's resources: dialogs, controls, strings
// and the icon. Included by the resource script (trimlet.rc) and by the code,
// so it holds nothing but #define lines that the resource compiler reads.
#pragma once

// Dialogs.
#define IDD_ABOUT_PAGE 100
#define IDD_MAIN 101
#define IDD_MEDIA_PAGE 102
#define IDD_CONSOLE_PAGE 103
#define IDD_GENERAL_PAGE 104

// The application icon.
#define IDI_APP 120

// Check boxes of the settings pages (each switches one setting group on).
#define IDC_CHANGE_SAVE_DIRECTORY 1000
#define IDC_CHANGE_SAVE_NAME 1001
#define IDC_CHANGE_TIME_SLICE 1002
#define IDC_SKIP_TAGS 1003
#define IDC_CHANGE_MAX_PTS 1004
#define IDC_SPECIFY_INCLUDE_LIST 1005
#define IDC_SPECIFY_EXCLUDE_LIST 1006

// Main dialog.
#define IDC_SOURCE_PATH 1010
#define IDC_SOURCE_BROWSE 1011
#define IDC_PAGE_TABS 1012
#define IDC_START 1026
#define IDC_EXIT 1027
#define IDC_STOP 1028
#define IDC_SOURCE_GROUP 1047
#define IDC_SPECIAL_GROUP 1048
#define IDC_SOURCE_PATH_LABEL 1049

// General page.
#define IDC_SAVE_DIRECTORY 1015
#define IDC_SAVE_DIRECTORY_BROWSE 1016
#define IDC_SAVE_NAME 1017
#define IDC_SLICE_FROM 1018
#define IDC_SLICE_TO 1019
#define IDC_SAVE_FILE_GROUP 1040
#define IDC_TIME_SLICE_GROUP 1041
#define IDC_DIRECTORY_LABEL 1042
#define IDC_FILE_NAME_LABEL 1043
#define IDC_FROM_LABEL 1044
#define IDC_TO_LABEL 1045

// Media page.
#define IDC_MAX_PTS 1020
#define IDC_INCLUDE_LIST 1021
#define IDC_EXCLUDE_LIST 1022
#define IDC_MEDIA_PROPERTY_GROUP 1050
#define IDC_MEDIA_FORMAT_GROUP 1051
#define IDC_MAX_PTS_LABEL 1052
#define IDC_INCLUDE_LIST_LABEL 1053
#define IDC_EXCLUDE_LIST_LABEL 1054

// Console page.
#define IDC_CONSOLE_TEXT 1025
#define IDC_CONSOLE_GROUP 1046

// About page.
#define IDC_HOMEPAGE_LINK 1030
#define IDC_SUPPORT_LINK 1031
#define IDC_VERSION_TEXT 1055
#define IDC_NOTICE_LINE 1056
#define IDC_HOMEPAGE_LABEL 1057
#define IDC_SUPPORT_LABEL 1058
#define IDC_PRODUCT_GROUP 1059
#define IDC_NOTICE_TEXT 1060
#define IDC_WHOLE_FRAMES 1061
#define IDC_SOURCE_STATE 1062

// Strings: titles and questions.
#define IDS_SELECT_FOLDER_TITLE 122
#define IDS_EXIT_QUESTION 123
#define IDS_EXIT_CAPTION 124
#define IDS_SYSTEM_AUTO 125
#define IDS_APP_TITLE 126

// Strings: the Output page's own lines, for a job that cannot start.
#define IDS_JOB_NO_SETTINGS 127
#define IDS_JOB_NO_WORKER 128

// Strings: control texts (the ControlTextTable loads them).
#define IDS_SOURCE_PATH_LABEL 132
#define IDS_SOURCE_BROWSE 133
#define IDS_START 134
#define IDS_STOP 135
#define IDS_EXIT 136
#define IDS_SAVE_DIRECTORY_BROWSE 137
#define IDS_SAVE_FILE_GROUP 138
#define IDS_TIME_SLICE_GROUP 139
#define IDS_CHANGE_SAVE_DIRECTORY 140
#define IDS_CHANGE_SAVE_NAME 141
#define IDS_CHANGE_TIME_SLICE 142
#define IDS_DIRECTORY_LABEL 143
#define IDS_FILE_NAME_LABEL 144
#define IDS_FROM_LABEL 145
#define IDS_TO_LABEL 146
#define IDS_MEDIA_PROPERTY_GROUP 147
#define IDS_MEDIA_FORMAT_GROUP 148
#define IDS_SKIP_TAGS 149
#define IDS_CHANGE_MAX_PTS 150
#define IDS_SPECIFY_INCLUDE_LIST 151
#define IDS_SPECIFY_EXCLUDE_LIST 152
#define IDS_MAX_PTS_LABEL 153
#define IDS_INCLUDE_LIST_LABEL 154
#define IDS_EXCLUDE_LIST_LABEL 155
#define IDS_CONSOLE_GROUP 156
#define IDS_SOURCE_GROUP 157
#define IDS_SPECIAL_GROUP 158
#define IDS_NOTICE_LINE 160
#define IDS_HOMEPAGE_LABEL 161
#define IDS_SUPPORT_LABEL 162
#define IDS_PRODUCT_GROUP 163
#define IDS_NOTICE_TEXT 164

// Strings: tab labels.
#define IDS_TAB_GENERAL 165
#define IDS_TAB_MEDIA 166
#define IDS_TAB_OUTPUT 167
#define IDS_TAB_ABOUT 168

// Strings: open-file filters, the display text and the pattern separated by
// an embedded end mark.
#define IDS_FILTER_REAL_AUDIO 171
#define IDS_FILTER_MPEG_AUDIO 175
#define IDS_FILTER_AAC 176
#define IDS_FILTER_FLAC 185
#define IDS_FILTER_WAVE 186
#define IDS_FILTER_ALL_FILES 187
#define IDS_FILTER_AUDIO 188
#define IDS_WHOLE_FRAMES 189
#define IDS_SOURCE_MISSING 177
#define IDS_SOURCE_FOLDER 178

// Strings: format tree paths, items separated by "/".
#define IDS_TREE_REAL_AUDIO 190
#define IDS_TREE_AAC 191
#define IDS_TREE_MPEG_AUDIO 200
#define IDS_TREE_FLAC 202
#define IDS_TREE_WAVE 204

// Strings: tooltip help, one per input control.
#define IDS_TIP_SOURCE_PATH 310
#define IDS_TIP_SOURCE_BROWSE 311
#define IDS_TIP_START 312
#define IDS_TIP_STOP 313
#define IDS_TIP_EXIT 314
#define IDS_TIP_CHANGE_SAVE_DIRECTORY 315
#define IDS_TIP_CHANGE_SAVE_NAME 316
#define IDS_TIP_CHANGE_TIME_SLICE 317
#define IDS_TIP_SAVE_DIRECTORY 318
#define IDS_TIP_SAVE_DIRECTORY_BROWSE 319
#define IDS_TIP_SAVE_NAME 320
#define IDS_TIP_SLICE_FROM 321
#define IDS_TIP_SLICE_TO 322
#define IDS_TIP_SKIP_TAGS 323
#define IDS_TIP_CHANGE_MAX_PTS 324
#define IDS_TIP_SPECIFY_INCLUDE_LIST 325
#define IDS_TIP_SPECIFY_EXCLUDE_LIST 326
#define IDS_TIP_MAX_PTS 327
#define IDS_TIP_INCLUDE_LIST 328
#define IDS_TIP_EXCLUDE_LIST 329
#define IDS_TIP_WHOLE_FRAMES 330
