/*
 * Avoids repeated glMaterial calls by comparing each request with one stored copy, which a set
 * refreshes and a forget invalidates.
 */
#include "render/front_material.h"

#include <GL/glew.h>

namespace {

// The front material last given to GL; valid is 0 until one is given in this frame.
struct front_material {
    GLfloat ambient[4], diffuse[4], specular[4], shininess;
    int valid;
};
front_material given_material = {};

// Exact comparison: the slightest difference, or a NaN, counts as a change and merely costs
// another upload.
bool same4(const GLfloat a[4], const GLfloat b[4]) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

} // namespace

void set_front_material(const float ambient[4], const float diffuse[4], const float specular[4],
                        float shininess) {
    front_material &m = given_material;
    // Without the valid test, the zeroed initial copy would match an all-zero first material and
    // GL would never receive it.
    if (m.valid && same4(m.ambient, ambient) && same4(m.diffuse, diffuse) &&
        same4(m.specular, specular) && m.shininess == shininess)
        return;
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT, GL_SHININESS, shininess);
    for (int k = 0; k < 4; ++k) {
        m.ambient[k] = ambient[k];
        m.diffuse[k] = diffuse[k];
        m.specular[k] = specular[k];
    }
    m.shininess = shininess;
    m.valid = 1;
}

// The old values stay but can no longer match, so the next set sends all four.
void forget_front_material() {
    given_material.valid = 0;
}
