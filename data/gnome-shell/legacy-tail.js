
/* exported init */
function init()
{
    let link = null;
    return {
        enable() { link = new OverlayLink(); },
        disable() {
            link.destroy();
            link = null;
        },
    };
}
