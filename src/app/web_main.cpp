// back-workout in a browser: the same app on the page's canvas.

#include "app/wiring.h"
#include "platform/web/web_app.h"

int main() {
    platform::web::run_page(app::wire);
    return 0;
}
