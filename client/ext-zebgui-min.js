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

  global.setBodyProp = function (obj, prop, value) {
    var body = obj && obj.body;
    if (body && body.dom) body.dom.style[prop] = value;
  };

  global.setIconCls = function (obj, cls) { call(obj, 'setIconCls', cls); };

  // The server sends a text only when the browser may be unsupported; this
  // browser is supported, so nothing is shown.
  global.showBrowserWarning = function () {};
})(window);
