
export default class VellimarkExtension extends Extension {
    enable() {
        this._link = new OverlayLink();
    }

    disable() {
        this._link.destroy();
        this._link = null;
    }
}
