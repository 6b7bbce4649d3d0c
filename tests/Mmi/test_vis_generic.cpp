// Generic conditions and the row and page forms every list condition uses.
#include "tests/Mmi/scr_fn_env.h"

#include "Database/dimkinds.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"

namespace {

// Pins down how a field's row and the current page combine into a list item, and which conditions
// ignore that and read the field directly. Page sets the page number, the rows a page and an
// optional page offset, while fld.o holds the row; the helpers and Vis read both from shared
// state, so they must be set before each check. The last test covers the helpers that write to the
// screen header and the field.
class VisGeneric : public ScrFnTest {};

TEST_F(VisGeneric, TheirIdsRunTheirOwnFunctions) {
  for (int id : {VIF_yes_func,
                 VIF_no_func,
                 VIF_First_page,
                 VIF_Not_first_page,
                 VIF_First_or_second_page,
                 VIF_More_phone_numbers,
                 VIF_More_ip_networks,
                 VIF_Single_digit,
                 VIF_Allow_by_param_num,
                 VIF_Allow_by_param_num_not,
                 VIF_Allow_by_param_num_via_list_bpidx,
                 VIF_Cell_has_data,
                 VIF_Cell_is_zero,
                 VIF_Ready_for_are_you_sure,
                 VIF_Is_back_door_open,
                 VIF_Is_back_door_closed,
                 VIF_Is_windows,
                 VIF_Is_real_QX,
                 VIF_Is_development_code,
                 VIF_Is_tradeshow_code,
                 VIF_This_emon_is_not_generic})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

// Seven items at five a page: rows 1..5 on page 1, rows 1..2 on page 2.
TEST_F(VisGeneric, ListRowFormsAtAndBesideThePageEdge) {
  struct {
    int32_t page, row;
    // The item is (page - 1) * 5 + row: page 2 row 2 is item 7, the last one, and row 3 would be
    // item 8.
    bool item, by_page_num, fixed5;
  } cases[] = {
      {1, 1, true, true, true}, {1, 5, true, true, true},    {2, 1, true, true, true},
      {2, 2, true, true, true}, {2, 3, false, false, false}, {3, 1, false, false, false},
  };
  for (const auto& c : cases) {
    Page(c.page, 5);
    fld.o = static_cast<uint16_t>(c.row);
    EXPECT_EQ(Item_within(7), c.item) << c.page << "/" << c.row;
    EXPECT_EQ(Page_row_within(7), c.by_page_num) << c.page << "/" << c.row;
    EXPECT_EQ(Fixed_rows_within(5, 7), c.fixed5) << c.page << "/" << c.row;
    EXPECT_EQ(Fixed_page_rows_within(5, 7), c.fixed5) << c.page << "/" << c.row;
    EXPECT_TRUE(Row_within(7));  // the single-page form ignores the page
  }
  // Page 1 ends at item 5, short of 7, so more follows; page 2 reaches up to 10.
  Page(1, 5);
  EXPECT_TRUE(More_pages(7));
  Page(2, 5);
  EXPECT_FALSE(More_pages(7));
  // The page-number form ignores the offset; the item follows it.
  Page(4, 5, 2);
  // With offset 2, page 4 counts as the second, so the item is (4 - 2 - 1) * 5 + 2 = 7. By page
  // number alone it is 3 * 5 + 2 = 17, beyond 7.
  fld.o = 2;
  EXPECT_EQ(Fld_item(), 7);
  EXPECT_FALSE(Page_row_within(7));
  EXPECT_TRUE(Pages_within(1));
  EXPECT_FALSE(Pages_within(0));
}

TEST_F(VisGeneric, PagedItemOnFirstPageWithAnOffsetIsTheRow) {
  // The offset rule would give (1 - 3 - 1) * 5 + 4 = -11 here; page 1 takes the row itself
  // instead, and the stored offset ends up 0.
  Page(1, 5, 3);
  fld.o = 4;
  EXPECT_EQ(Fld_item(), 4);
  EXPECT_EQ(screen_state.page_offset, 0);
}

// The cell conditions read the field's o, not the paged item.
TEST_F(VisGeneric, CellConditionsReadTheCellOfTheFieldsOffset) {
  Page(2, 5);
  fld.o = 1;
  // Row 1 of page 2 is paged item 6, so cells 1 and 6 get opposite contents and a read of the
  // wrong one flips both answers.
  screen_state.mmi_cells[1] = 9;
  screen_state.mmi_cells[6] = 0;
  EXPECT_TRUE(Vis(VIF_Cell_has_data));
  EXPECT_FALSE(Vis(VIF_Cell_is_zero));
  screen_state.mmi_cells[1] = 0;
  screen_state.mmi_cells[6] = 9;
  EXPECT_FALSE(Vis(VIF_Cell_has_data));
  EXPECT_TRUE(Vis(VIF_Cell_is_zero));
  fld.o = 200;  // beyond the cells: reads as 0
  EXPECT_TRUE(Vis(VIF_Cell_is_zero));
}

TEST_F(VisGeneric, SingleDigitReadsBnumAndTheFieldsOffset) {
  Page(3, 5);
  fld.pnum = octl_dir_result_date;
  fld.bnum = 3;
  fld.o = 2;
  // The element read is (bnum, o) = (3, 2). The paged item would be 2 * 5 + 2 = 12, whose
  // two-digit value would give the opposite answer.
  Db_raw_put(octl_dir_result_date, 9, 3, 2);
  Db_raw_put(octl_dir_result_date, 12, 3, 12);  // the paged item's element
  EXPECT_TRUE(Vis(VIF_Single_digit));
  // 10 is the smallest value with two digits, the near side of the limit after 9.
  Db_raw_put(octl_dir_result_date, 10, 3, 2);
  EXPECT_FALSE(Vis(VIF_Single_digit));
}

TEST_F(VisGeneric, FixedAnswersAndTheServiceMode) {
  struct {
    int id;
    bool shown;
  } cases[] = {{VIF_yes_func, true},
               {VIF_no_func, false},
               {VIF_Is_windows, true},
               {VIF_Is_real_QX, false},
               {VIF_Is_development_code, false},
               {VIF_Is_tradeshow_code, false},
               {0, true},
               {5300, true}};
  for (const auto& c : cases) EXPECT_EQ(Vis(c.id), c.shown) << c.id;
  Page(2, 5);
  EXPECT_FALSE(Vis(VIF_First_page));
  EXPECT_TRUE(Vis(VIF_Not_first_page));
  EXPECT_TRUE(Vis(VIF_First_or_second_page));
  // Page 3 tells the two limits apart: the phone numbers have no more to show there, the networks
  // still do.
  Page(3, 5);
  EXPECT_FALSE(Vis(VIF_More_phone_numbers));
  EXPECT_TRUE(Vis(VIF_More_ip_networks));
}

TEST_F(VisGeneric, GenericMeterConditionReadsTheContextsMeterKind) {
  edit_state.cur_dim[DK_EM] = 2;
  // Only meter 2 is given kind 5, so the answer must change with the selected meter.
  Db_raw_put(emon_is_an_emon, 5, 2);
  EXPECT_FALSE(Vis(VIF_This_emon_is_not_generic));
  edit_state.cur_dim[DK_EM] = 1;
  EXPECT_TRUE(Vis(VIF_This_emon_is_not_generic));
}

TEST_F(VisGeneric, NextPageLinkAndRelabelChangeOnlyTheWorkingCopies) {
  edit_state.scr_hdr.next_page = 6400;
  Clear_next_page();
  EXPECT_EQ(edit_state.scr_hdr.next_page, 0);
  Set_next_page(6500);
  EXPECT_EQ(edit_state.scr_hdr.next_page, 6500);
  Relabel_fld(1234);
  EXPECT_EQ(fld.phrase, 1234);
  // The upper byte 0x13 is dropped and 0x01 remains.
  EXPECT_EQ(Low_byte(0x1301), 1);
}

}  // namespace
