#pragma once
// The exports of the common library's helpers (libKavCommon.so), by their exact names, with
// the conventions of export_convention.h: `out` is the caller's text variable, a truth is 1 or
// 0, and an export whose failure value is given never fails the call.
#include <cstdint>

#include "platform/export.h"

// Texts.
KV_EXPORT int32_t kvRegExpr(const char* expression, const char* text);  // fails the call on a bad pattern
KV_EXPORT void kvWinToDos(char** out, const char* text);
KV_EXPORT void kvDosToWin(char** out, const char* text);
KV_EXPORT void kvFileWinToDos(const char* source, const char* target);  // fails the call on I/O errors
KV_EXPORT void kvFileDosToWin(const char* source, const char* target);
KV_EXPORT void kvWinToKoi(char** out, const char* text);
KV_EXPORT void kvKoiToWin(char** out, const char* text);
KV_EXPORT void kvStrMD5(char** out, const char* text);
KV_EXPORT void kvFileMD5(char** out, const char* file);  // empty when unreadable
KV_EXPORT void kvGetCorrectFileName(char** out, const char* name);

// The one string list.
KV_EXPORT void kvStringListCreate();
KV_EXPORT void kvStringListDestroy();
KV_EXPORT void kvStringListClear();
KV_EXPORT void kvStringListAdd(const char* text);
KV_EXPORT int32_t kvStringListCount();
KV_EXPORT void kvStringListItem(char** out, int32_t index);  // fails the call outside the list
KV_EXPORT void kvStringListLoadFromFile(const char* file);
KV_EXPORT void kvStringListSaveToFile(const char* file);
KV_EXPORT void SaveStringToFile(const char* file, const char* text);
KV_EXPORT void LoadStringFromFile(char** out, const char* file);

// Paths and files.
KV_EXPORT void kvExtractFileName(char** out, const char* path);
KV_EXPORT void kvExtractFileExt(char** out, const char* path);
KV_EXPORT void kvExtractFileDrive(char** out, const char* path);
KV_EXPORT void kvExtractFileDir(char** out, const char* path);
KV_EXPORT void kvExtractFilePath(char** out, const char* path);
KV_EXPORT void kvExpandFileName(char** out, const char* path);
KV_EXPORT void kvChangeFileExt(char** out, const char* path, const char* extension);
KV_EXPORT void kvExtractRelativePath(char** out, const char* base, const char* target);
KV_EXPORT void kvFileSearch(char** out, const char* name, const char* folders);
KV_EXPORT void kvSearchPath(char** out, const char* name, const char* folders);
KV_EXPORT void kvGetTempPath(char** out);
KV_EXPORT void kvSHGetFolderPath(char** out, const char* folderName);
KV_EXPORT void kvGetCurrentDir(char** out);
KV_EXPORT int32_t kvSetCurrentDir(const char* folder);
KV_EXPORT int32_t kvFileExists(const char* file);
KV_EXPORT int32_t kvDirectoryExists(const char* folder);
KV_EXPORT int32_t kvForceDirectories(const char* folder);  // fails the call on an empty name
KV_EXPORT int32_t kvRenameFile(const char* oldName, const char* newName);
KV_EXPORT int32_t kvDeleteFile(const char* file);
KV_EXPORT void kvDeleteFiles(const char* mask);
KV_EXPORT void kvDeleteFilesEx(const char* mask, int32_t subfolders);
KV_EXPORT int32_t kvCopyFile(const char* source, const char* target);
KV_EXPORT int32_t kvCopyFileEX(const char* source, const char* target, int32_t overwrite);
KV_EXPORT int32_t IsDirAccessible(const char* folder);

// Dates.
KV_EXPORT void kvGetNow(char** out);
KV_EXPORT void kvDecodeNow(int32_t* year, int32_t* month, int32_t* day);
KV_EXPORT int32_t kvCorrectDate(const char* text);
KV_EXPORT int32_t kvCompareDates(const char* first, const char* second);

// Processes, the shell, the machine and its user.
KV_EXPORT int32_t kvRunAndWait(const char* program, const char* parameters);
KV_EXPORT int32_t kvOpenFileAndWait(const char* file);
KV_EXPORT void kvGetFileAssociation(char** out, const char* file);
KV_EXPORT int32_t kvShellExecute(int32_t window, const char* verb, const char* file, const char* parameters,
                                 const char* folder, int32_t show);
KV_EXPORT int32_t kvShellExecuteEx(int32_t window, const char* verb, const char* file, const char* parameters,
                                   const char* path, int32_t show);
KV_EXPORT int32_t OpenFile(const char* file);
KV_EXPORT void GetHost(char** out);
KV_EXPORT void GetIP(char** out);
KV_EXPORT int32_t GetCurrentUserAndDomain(char** user, char** domain);

// The one ini file.
KV_EXPORT void kvCreateIni(const char* file);
KV_EXPORT void kvDestroyIni();
KV_EXPORT void kvReadString(char** out, const char* section, const char* key, const char* def);
KV_EXPORT int32_t kvReadInteger(const char* section, const char* key, int32_t def);
KV_EXPORT void kvReadStringOEM(char** out, const char* section, const char* key, const char* def);
KV_EXPORT void kvWriteString(const char* section, const char* key, const char* value);  // fails the call when refused
KV_EXPORT void kvWriteInteger(const char* section, const char* key, int32_t value);
KV_EXPORT void kvWriteStringOEM(const char* section, const char* key, const char* value);
KV_EXPORT void kvDeleteKey(const char* section, const char* key);
KV_EXPORT void kvEraseSection(const char* section);
KV_EXPORT int32_t kvSectionExists(const char* section);
KV_EXPORT int32_t kvValueExists(const char* section, const char* key);
KV_EXPORT int32_t kvReadSections(int32_t structure);
KV_EXPORT int32_t kvReadSection(const char* section, int32_t structure);
KV_EXPORT int32_t kvReadSectionValues(const char* section, int32_t structure);

// The one class-transformation schema.
KV_EXPORT void kvCreateTransSchema(int32_t direction);  // only the low byte counts
KV_EXPORT void kvOpenTransSchema(const char* file);     // fails the call on a missing or wrong file
KV_EXPORT int32_t kvMapTransSchemaClassesToStruct(int32_t structure);
KV_EXPORT void kvDestroyTransSchema();

// Bitmap files marked up: 1 when the target was written, 0 otherwise.
KV_EXPORT int32_t kvDrawText(const char* bitmapFile, const char* targetFile, const char* text, const char* fontName,
                             int32_t fontColour, int32_t backgroundColour, int32_t size, int32_t x, int32_t y);
KV_EXPORT int32_t kvBMPDrawRect(const char* bitmapFile, const char* targetFile, int32_t colour, int32_t x, int32_t y,
                                int32_t width, int32_t height);

// The outside document library's documents: field positions from 0 (-1 when absent; the
// record's 0 when its list cannot be had), field names as rows of "str" with their count (-1
// when the list cannot be had), -1 for an empty template or an unreadable file.
KV_EXPORT int32_t kvCheckJexFile(const char* file);
KV_EXPORT void kvGetVersionQEL(char** out);
KV_EXPORT void kvGetVersionJEX(char** out);
KV_EXPORT int32_t kvJexFieldExists(int32_t a, int32_t b, int32_t c, const char* name);
KV_EXPORT int32_t kvRecordFieldExists(int32_t a, int32_t b, int32_t c, const char* name);
KV_EXPORT int32_t kvGetJexFields(int32_t a, int32_t b, int32_t c, int32_t structure, int32_t* count);
KV_EXPORT int32_t kvGetFieldsFromRecord(int32_t a, int32_t b, int32_t c, int32_t structure, int32_t* count);
KV_EXPORT int32_t kvGetFieldsFromAbsRecord(int32_t a, int32_t b, int32_t structure, int32_t* count);
// A window placed over the document library's main window: the window by its handle, which is
// pointer-sized (a form's window, the run-time's GetHandle). A handle that names no form of the
// process is passed over.
KV_EXPORT void SetFormPosition(void* window);

// Choosers. Texts marked in/out are read from the caller's variable and written back.
KV_EXPORT void ShowIndexWindow(char** result, char** upper, char** lower);  // "OK", else empty
// A check list of the rows' "rem" and "Checked" (written back on OK); a pop-up menu of the rows
// (the chosen row, -1 when dismissed); a searchable list of the rows' "str"; the screen's fonts.
// A nonzero placement puts the window over the document window, zero beside the mouse.
KV_EXPORT int32_t CheckMenu(int32_t structure, int32_t count, int32_t placement);
KV_EXPORT int32_t RecMenu(int32_t structure, int32_t count, int32_t placement);
KV_EXPORT int32_t kvList(const char* caption, int32_t structure, int32_t count, int32_t placement, char** line);
KV_EXPORT int32_t kvFontList(const char* unused, char** fontName);
// The files of a mask as rows of "File", "Name", "Directory" and "Extension".
KV_EXPORT void kvGetFileList(const char* mask, int32_t subfolders, int32_t structure, int32_t* count);

// The one progress window: a bar, a status line and a time-stamped log, shown while a program
// works and viewed modally afterwards. Every export but the last two makes it when there is none.
KV_EXPORT void CreateProgressBar();
KV_EXPORT void InitProgressBar(int32_t max, const char* caption);
KV_EXPORT void InitProgressBarWithLog(int32_t max, const char* caption);
KV_EXPORT void InitProgressBarMarquee(const char* caption);
KV_EXPORT void UpdateProgressBar(int32_t position, const char* text);  // -1 keeps the bar
KV_EXPORT void ProgressBarAddToLog(const char* text);
KV_EXPORT void ProgressBarClearLog();
KV_EXPORT void ProgressBarShowLogDialog();
KV_EXPORT void ProgressBarSetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
KV_EXPORT void CloseProgressBar();  // frees it unless it was started with a log
KV_EXPORT void DestroyProgressBar();

// The one about window: a picture from a file with texts drawn on it ("Arial", points), shown
// modally unless its border style is 0 (none).
KV_EXPORT void CreateAbout();
KV_EXPORT void InitAbout(const char* caption, const char* file, int32_t borderStyle);
KV_EXPORT void TextOutAbout(int32_t x, int32_t y, const char* text, int32_t colour, int32_t bold, int32_t size);
KV_EXPORT void ShowAbout();
KV_EXPORT void CloseAbout();
KV_EXPORT void DestroyAbout();

// Standard dialogs: 1 when confirmed (the in/out value written), 0 otherwise. OpenDialogEx
// reads "InitialDir" and "FilterIndex" of the structure's row 1 and writes the filter chosen.
KV_EXPORT int32_t kvColorDialog(int32_t* colour);
KV_EXPORT int32_t kvInputQuery(const char* caption, const char* prompt, char** value);
KV_EXPORT int32_t SelectDir(const char* caption, const char* root, char** folder);
KV_EXPORT int32_t OpenDialogEx(const char* title, char** file, const char* filter, const char* defaultExt,
                               int32_t structure);
KV_EXPORT int32_t OpenDialog(const char* title, char** file, const char* filter, const char* defaultExt);
KV_EXPORT void kvDateDialog(char** date);  // the chosen day dd.mm.yyyy, empty when cancelled

// The database grid viewer: the caption of the caller's button pressed ("Отмена" for the close
// box), "EmptyResultSet" for a query without rows or one that failed. The data set stays open at
// the row the user left for the accessors until DestroyDBGrid or the next viewer.
KV_EXPORT void ShowModalDBGrid(char** result, int32_t structure, int32_t captionMode, const char* alias,
                               const char* params, const char* sql, const char* hidden, const char* caption,
                               const char* buttons, const char* comment);
KV_EXPORT int32_t GetFieldCount();
KV_EXPORT void GetFieldName(char** out, int32_t index);
KV_EXPORT int32_t FieldExists(const char* name);
KV_EXPORT void GetValueByField(char** out, const char* name);  // fails the call for an unknown name
KV_EXPORT void DestroyDBGrid();

// The property inspector of the main structure's rows and columns: the caption of the button
// pressed ("Отмена" for the close box), texts, checks, expansion, selection and size written back.
KV_EXPORT void ShowModalInspector(char** result, int32_t main, const char* upper, const char* lower);
// The font dialog over the structure's row 1 (FONTSIZE, FONTBOLD, FONTITALIC, FONTUNDERLINE,
// FONTSTRIKEOUT, FONTFACENAME) and the colour.
KV_EXPORT int32_t kvFontDialog(const char* unused, int32_t structure, int32_t* colour);
