/*
 * Framework client, desktop part: helpers that forms and controls call.
 * Loaded by the start-up page as a library after the transport.
 */
(function (global) {
  'use strict';

  function call(obj, name) {
    if (obj && typeof obj[name] === 'function') return obj[name].apply(obj, Array.prototype.slice.call(arguments, 2));
    return undefined;
  }

  // Form mask: shown while a form waits for the server.
  global._shmask_ = function (obj) { call(obj, 'mask'); };
  global._hdmask_ = function (obj) { call(obj, 'unmask'); };

  // Active form bookkeeping on activation and deactivation.
  global._saf_ = function (form) { global.zebVars._activeForm = form; };
  global._sdf_ = function (form) {
    if (global.zebVars._activeForm === form) global.zebVars._activeForm = null;
  };

  global._ffc_ = function (obj) { call(obj, 'focus', false, 10); };

  global.addToTab = function (tabs, item) { return call(tabs, 'add', item); };
  global.addDocked = function (owner, item) { return call(owner, 'addDocked', item); };

  global.setIconCls = function (obj, cls) { call(obj, 'setIconCls', cls); };

  // Members of every twin that the server's statements call.
  if (global.Ext && Ext.Component) {
    Ext.override(Ext.Component, {
      // The screen mask of the component.
      showMask: function (msg) {
        var me = this;
        global.zebWhenRendered(me, function () { me.mask(msg || (me.zebMask && me.zebMask.maskMsg) || ''); });
      },
      hideMask: function () { if (this.rendered) this.unmask(); },
      // The place of the component in the page's tab order.
      addToTab: function (index) {
        var me = this;
        me.zebTabIndex = index;
        global.zebWhenRendered(me, function () {
          var el = me.getFocusEl && me.getFocusEl();
          var dom = el && (el.dom || el);
          if (dom && dom.setAttribute && !dom.hasAttribute('tabindex')) dom.setAttribute('tabindex', String(me.tabIndex || 0));
        });
      }
    });
  }

  // The server sends a text only when the browser may be unsupported; this
  // browser is supported, so nothing is shown.
  global.showBrowserWarning = function () {};
})(window);
