/*
 * Sets up the shared list form over BM_SPLB with two captioned columns and exposes its query as
 * Query_SPLB.
 */
#include "masterdata/CategoriesWindow.h"

namespace masterdata {

TBM_SPLB::TBM_SPLB(core::TDM_CS& dm, QWidget* parent)
    : ListForm(dm,
               {"BM_SPLB", "商品类别", "Query_SPLB", "select * from bm_splb", {{"BM", "编码"}, {"MC", "名称"}}},
               parent),
      Query_SPLB(query_) {}

} // namespace masterdata
