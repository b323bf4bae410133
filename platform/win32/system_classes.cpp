// The window classes every process has, registered when the window system loads.

namespace win32_detail {

void register_button_class();
void register_combo_box_classes();
void register_dialog_class();
void register_edit_class();
void register_list_box_class();
void register_list_view_class();
void register_scroll_bar_class();
void register_static_class();
void register_up_down_class();

namespace {

[[maybe_unused]] const bool registered = [] {
    register_button_class();
    register_combo_box_classes();
    register_dialog_class();
    register_edit_class();
    register_list_box_class();
    register_list_view_class();
    register_scroll_bar_class();
    register_static_class();
    register_up_down_class();
    return true;
}();

}  // namespace
}  // namespace win32_detail
