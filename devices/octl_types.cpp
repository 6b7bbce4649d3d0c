// Lookups in the field-node tables (see octl_types.h).
#include "devices/octl_types.h"

#include "Database/engine/dict.h"
#include "slib/phrase.h"

// Octl_point holds the range checks on type and id, and the number and size lookups build on it,
// turning its null into 0 or -1. Octl_type_name needs no point and checks the type itself.
const octl_point* Octl_point(point_type node_type, int id) {
  if (!Pt_is_node_type(node_type)) return nullptr;
  const octl_type_def& t = octl_type_rec[Pt_row(node_type)];
  if (!t.points || id < 0 || id >= t.count) return nullptr;
  return &t.points[id];
}

int Octl_point_pnum(point_type node_type, int id) {
  const octl_point* p = Octl_point(node_type, id);
  if (!p) return 0;
  if (p->pnum) return p->pnum;
  // With a first_pnum of 5000, id 12 gives parameter 5012.
  const octl_type_def& t = octl_type_rec[Pt_row(node_type)];
  return t.first_pnum ? t.first_pnum + id : 0;
}

int Get_octl_point_size(point_type node_type, int id) {
  const octl_point* p = Octl_point(node_type, id);
  if (!p) return -1;
  switch (p->kind) {
    case PK_U8: return 1;
    case PK_U16:
    case PK_S16: return 2;
    case PK_FLOAT:
    case PK_S32: return 4;
    case PK_TEXT:
    case PK_RECORD: {
      // Takes the resolved number, so a point without a pnum of its own is sized by its work
      // parameter.
      const parm_def* d = Db_parm_def(Octl_point_pnum(node_type, id));
      return d ? d->esize : -1;
    }
    default: return -1;
  }
}

const char* Octl_type_name(point_type node_type) {
  if (!Pt_is_node_type(node_type)) return "";
  const octl_type_def& t = octl_type_rec[Pt_row(node_type)];
  return t.name_phrase ? Get_phrase(static_cast<int>(t.name_phrase & 0xFFFF)) : t.name;
}
