// Message boxes and requesters with GTK 3. Our texts are Latin-1 bytes; GTK
// wants UTF-8, so they are converted on the way in. Paths come back as the
// file system's own bytes.
#include <fnmatch.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/native/native_platform.h"
#include "base/latin1.h"

namespace {
// GTK starts at the first dialog. Without a display there is nothing to
// show: the dialog is reported on standard error and counts as cancelled.
bool GtkReady() {
    static const bool ready = gtk_init_check(nullptr, nullptr);
    return ready;
}

// Lets GTK remove a closed dialog from the screen before the caller goes on.
void DrainEvents() {
    while (gtk_events_pending()) gtk_main_iteration();
}

// Always on top and centred; must come before the dialog is shown.
void Place(GtkWidget* dialog) {
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
}

int RunDialog(GtkWidget* dialog) {
    const int response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    DrainEvents();
    return response;
}

// Whether a file's name matches one of the patterns, in any case: games'
// files come in upper, lower and mixed case.
gboolean MatchesAnyCase(const GtkFileFilterInfo* info, gpointer data) {
    if (!info->display_name) return FALSE;
    for (const std::string& pattern : *static_cast<const std::vector<std::string>*>(data))
        if (fnmatch(pattern.c_str(), info->display_name, FNM_CASEFOLD) == 0) return TRUE;
    return FALSE;
}

// Filters in the form "Description:ext1,ext2;Other:ext3" or "ext1,ext2"; an
// entry with a "*" or "." is a whole name pattern ("GAMEMAPS.*"), any other
// an extension. Empty: all files.
void AddFilters(GtkFileChooser* chooser, const std::string& filter) {
    size_t start = 0;
    while (start < filter.size()) {
        size_t end = filter.find(';', start);
        if (end == std::string::npos) end = filter.size();
        std::string group = filter.substr(start, end - start);
        start = end + 1;
        std::string name = group, exts = group;
        if (size_t colon = group.find(':'); colon != std::string::npos) {
            name = group.substr(0, colon);
            exts = group.substr(colon + 1);
        }
        auto* patterns = new std::vector<std::string>;
        size_t e = 0;
        while (e <= exts.size()) {
            size_t comma = exts.find(',', e);
            if (comma == std::string::npos) comma = exts.size();
            std::string ext = exts.substr(e, comma - e);
            if (!ext.empty()) patterns->push_back(ext.find_first_of("*.") != std::string::npos ? ext : "*." + ext);
            e = comma + 1;
        }
        GtkFileFilter* f = gtk_file_filter_new();
        gtk_file_filter_set_name(f, Latin1ToUtf8(name).c_str());
        gtk_file_filter_add_custom(f, GTK_FILE_FILTER_DISPLAY_NAME, MatchesAnyCase, patterns,
                                   [](gpointer data) { delete static_cast<std::vector<std::string>*>(data); });
        gtk_file_chooser_add_filter(chooser, f);
    }
    if (!filter.empty()) {
        GtkFileFilter* all = gtk_file_filter_new();
        gtk_file_filter_set_name(all, "All files");
        gtk_file_filter_add_pattern(all, "*");
        gtk_file_chooser_add_filter(chooser, all);
    }
}

std::string RunChooser(GtkFileChooserAction action, const std::string& title, const std::string& filter,
                       const std::string& initial) {
    const bool save = action == GTK_FILE_CHOOSER_ACTION_SAVE;
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        Latin1ToUtf8(title).c_str(), nullptr, action, "_Cancel", GTK_RESPONSE_CANCEL,
        save ? "_Save" : (action == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER ? "_Select" : "_Open"), GTK_RESPONSE_ACCEPT,
        nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    AddFilters(chooser, filter);
    gtk_window_set_default_size(GTK_WINDOW(dialog), 760, 520);
    if (initial.empty()) {
        // Not GTK's "Recent" list: the current directory, where the program lives.
        if (gchar* cwd = g_get_current_dir()) {
            gtk_file_chooser_set_current_folder(chooser, cwd);
            g_free(cwd);
        }
    } else {
        if (g_file_test(initial.c_str(), G_FILE_TEST_IS_DIR)) {
            gtk_file_chooser_set_current_folder(chooser, initial.c_str());
        } else if (save) {
            gtk_file_chooser_set_filename(chooser, initial.c_str());
        } else {
            gtk_file_chooser_select_filename(chooser, initial.c_str());
        }
    }
    std::string path;
    Place(dialog);
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
            path = name;
            g_free(name);
        }
    }
    gtk_widget_destroy(dialog);
    DrainEvents();
    return path;
}

class TGtkDialogs : public TDialogService {
public:
    void Notify(const std::string& caption, const std::string& text, bool serious) override {
        Box(caption, text, serious, GTK_BUTTONS_OK);
    }
    bool Confirm(const std::string& caption, const std::string& text, bool serious) override {
        return Box(caption, text, serious, GTK_BUTTONS_OK_CANCEL) == GTK_RESPONSE_OK;
    }
    std::string RequestFile(const std::string& title, const std::string& filter, const std::string& initial,
                            bool save) override {
        if (!Ready(title)) return "";
        return RunChooser(save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, title, filter, initial);
    }
    std::string RequestDir(const std::string& title, const std::string& initial) override {
        if (!Ready(title)) return "";
        return RunChooser(GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, title, "", initial);
    }

private:
    static bool Ready(const std::string& what) {
        if (GtkReady()) return true;
        std::fprintf(stderr, "No display for the dialog: %s\n", what.c_str());
        return false;
    }

    // A message box of our own making: GTK's message dialog no longer shows
    // the information or warning icon.
    static int Box(const std::string& caption, const std::string& text, bool serious, GtkButtonsType buttons) {
        if (!Ready(text)) return GTK_RESPONSE_CANCEL;
        GtkWidget* dialog = gtk_dialog_new();
        gtk_window_set_title(GTK_WINDOW(dialog), Latin1ToUtf8(caption).c_str());
        gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
        gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
        if (buttons == GTK_BUTTONS_OK_CANCEL) gtk_dialog_add_button(GTK_DIALOG(dialog), "_Cancel", GTK_RESPONSE_CANCEL);
        gtk_dialog_add_button(GTK_DIALOG(dialog), "_OK", GTK_RESPONSE_OK);
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);

        GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 16);
        gtk_container_set_border_width(GTK_CONTAINER(row), 16);
        GtkWidget* icon =
            gtk_image_new_from_icon_name(serious ? "dialog-warning" : "dialog-information", GTK_ICON_SIZE_DIALOG);
        gtk_widget_set_valign(icon, GTK_ALIGN_START);
        GtkWidget* label = gtk_label_new(Latin1ToUtf8(text).c_str());
        gtk_label_set_xalign(GTK_LABEL(label), 0);
        gtk_label_set_selectable(GTK_LABEL(label), TRUE);
        gtk_box_pack_start(GTK_BOX(row), icon, FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(row), label, TRUE, TRUE, 0);
        gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), row);
        Place(dialog);
        gtk_widget_show_all(dialog);
        // The OK button, not the selectable text, starts with the focus.
        if (GtkWidget* ok = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK))
            gtk_widget_grab_focus(ok);
        return RunDialog(dialog);
    }
};
}  // namespace

std::shared_ptr<TDialogService> CreateGtkDialogs() { return std::make_shared<TGtkDialogs>(); }
