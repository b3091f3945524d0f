/*
 * Framework client, desktop part: what twins of controls and forms offer the
 * generated code (element properties and styles, masks, tab order, dragging,
 * browser events of plain components), input masks and character case of
 * text fields, and the grid helpers.
 * Loaded by the start-up page as a library after the transport.
 */
// Not strict mode: the client library's callParent, which the overrides
// below use, reads the calling function.
(function (global) {
  var zebVars = global.zebVars;

  function isFn(f) { return typeof f === 'function'; }
  function alive(o) { return !!o && !o.destroyed && !o.isDestroyed; }

  // Runs fn once the component has its elements (at once when it has them).
  function whenRendered(cmp, fn) {
    if (cmp.rendered && cmp.el) fn();
    else cmp.on('afterrender', function () { if (alive(cmp)) fn(); }, null, { single: true });
  }

  // --- elements and styles --------------------------------------------------------------------

  // The element a name denotes on a component: a member (dotted paths
  // allowed) that is an element, a DOM node or a component; else the main one.
  function namedEl(cmp, elName) {
    if (!elName) return cmp.el || null;
    var cur = cmp, parts = String(elName).split('.');
    for (var i = 0; i < parts.length && cur; i++) cur = cur[parts[i]];
    if (!cur) return null;
    if (cur.isComponent) return cur.el || null;
    if (cur.dom) return cur;
    if (cur.nodeType === 1) return Ext.get(cur);
    return null;
  }

  // "name" / value, or an object of them, as a style object.
  function styleObject(prop, value) {
    var out = {}, src = prop;
    if (!prop || typeof prop !== 'object') {
      src = {};
      src[prop] = value;
    }
    for (var k in src) {
      if (Object.prototype.hasOwnProperty.call(src, k) && k) out[k] = src[k] === null || src[k] === undefined ? '' : src[k];
    }
    return out;
  }

  function cssName(n) { return String(n).replace(/[A-Z]/g, function (c) { return '-' + c.toLowerCase(); }); }
  function cssSafe(t) { return String(t).replace(/[{}<>]/g, ''); }

  // Style rules of one component, kept in a style element of its own so that
  // elements rendered later (cells, items) get them too. A rule is scoped to
  // an element of the component by that element's id.
  function addRule(cmp, scopeId, selector, styles) {
    var rules = cmp.zebCssRules || (cmp.zebCssRules = {});
    var key = scopeId + ' ' + cssSafe(selector);
    rules[key] = Ext.apply(rules[key] || {}, styles);
    var text = '';
    for (var k in rules) {
      var sp = k.indexOf(' ');
      var id = k.substring(0, sp);
      var scope = '#' + (global.CSS && CSS.escape ? CSS.escape(id) : id);
      var body = [];
      for (var n in rules[k]) {
        if (rules[k][n] !== '') body.push(cssName(n) + ':' + cssSafe(rules[k][n]));
      }
      if (!body.length) continue;
      text += k.substring(sp + 1).split(',').map(function (part) { return scope + ' ' + part.trim(); }).join(',') +
        '{' + body.join(';') + '}\n';
    }
    var el = cmp.zebStyleEl;
    if (!el) {
      el = cmp.zebStyleEl = document.createElement('style');
      el.setAttribute('data-zeb-owner', cmp.id);
      document.head.appendChild(el);
    }
    el.textContent = text;
  }

  function setAttributes(el, attrs) {
    var dom = el.dom;
    for (var k in attrs) {
      if (!Object.prototype.hasOwnProperty.call(attrs, k)) continue;
      var v = attrs[k];
      if (v === null || v === undefined) dom.removeAttribute(k);
      else if (k in dom && typeof dom[k] !== 'function' && typeof dom[k] !== 'object') dom[k] = v;
      else dom.setAttribute(k, v);
    }
  }

  // setElProp(prop, value, kind[, selector[, flag[, elName]]]): prop is a
  // name with its value, or an object of names and values (value null).
  // Kinds: 0 and 3 style of the element; 1 style of the elements that match
  // the selector inside it, now and later; 2 DOM attributes; 4 style of the
  // input field; 5 style of the elements that match now. Before rendering
  // the change waits for the elements.
  function setElProp(cmp, prop, value, kind, selector, elName) {
    kind = kind | 0;
    if ((kind === 1 || kind === 5) && !selector) return;
    if (kind === 1 && !elName) {
      addRule(cmp, cmp.id, selector, styleObject(prop, value));
      return;
    }
    whenRendered(cmp, function () {
      var el = kind === 4 ? (cmp.inputEl || namedEl(cmp, elName)) : namedEl(cmp, elName);
      if (!el || !el.dom) return;
      if (kind === 2) {
        setAttributes(el, styleObject(prop, value));
      } else if (kind === 1) {
        addRule(cmp, el.dom.id || (el.dom.id = Ext.id(null, 'zeb-el-')), selector, styleObject(prop, value));
      } else if (kind === 5) {
        var nodes = el.query(selector, true), styles = styleObject(prop, value);
        for (var i = 0; i < nodes.length; i++) Ext.fly(nodes[i]).setStyle(styles);
      } else {
        el.setStyle(styleObject(prop, value));
      }
    });
  }

  // Styles as an object, from CSS text or an object.
  function parseStyles(style) {
    if (!style) return {};
    if (typeof style === 'string') return Ext.dom.Element.parseStyles(style);
    return Ext.apply({}, style);
  }

  // Whether initDraggable may create the dragger now: not before rendering
  // (it runs again then), not twice (an existing dragger is enabled).
  function draggableReady(cmp) {
    if (!cmp.rendered) {
      if (!cmp.zebDragWait) {
        cmp.zebDragWait = true;
        cmp.on('afterrender', function () {
          cmp.zebDragWait = false;
          if (cmp.draggable) cmp.initDraggable();
        }, null, { single: true });
      }
      return false;
    }
    if (cmp.dd) {
      if (isFn(cmp.dd.enable)) cmp.dd.enable();
      return false;
    }
    if (!cmp.draggable || cmp.draggable === true) cmp.draggable = {};
    return true;
  }

  // --- every component ------------------------------------------------------------------------

  // Events that plain components report from their element when the server
  // listens for them (buttons, menu items and tools fire click themselves).
  // Entering and leaving count once for the whole element, not per child.
  var DOM_EVENTS = { click: 'click', dblclick: 'dblclick', mousedown: 'mousedown', mouseup: 'mouseup',
    mouseover: 'mouseenter', mouseout: 'mouseleave' };

  function relayDomEvent(cmp, ename) {
    // Buttons (tabs too), menus, menu items and tools fire these themselves.
    if ((cmp.isXType('button') || cmp.isXType('menu')) && /^(click|mouseover|mouseout)$/.test(ename)) return;
    if (ename === 'click' && (cmp.isXType('menuitem') || cmp.isXType('tool'))) return;
    var relayed = cmp.zebRelayed || (cmp.zebRelayed = {});
    if (relayed[ename]) return;
    relayed[ename] = true;
    whenRendered(cmp, function () {
      cmp.el.on(DOM_EVENTS[ename], function (e) {
        var xy = cmp.el.getXY(), exy = e.getXY();
        cmp.fireEvent(ename, cmp, Math.round(exy[0] - xy[0]), Math.round(exy[1] - xy[1]), e.button, e);
      });
    });
  }

  Ext.define('Zeb.override.Component', {
    override: 'Ext.Component',

    // A "beforeinit" hook of the application sees the config first. Every
    // twin has its own retfalse (events the client cancels and reports) and
    // zebMask (screen mask settings) objects, which the server fills in.
    constructor: function (config) {
      if (config && isFn(config.beforeinit)) zebVars._runScript(config.beforeinit, this, [this, config]);
      this.callParent(arguments);
      if (!this.retfalse) this.retfalse = {};
      if (!this.zebMask) this.zebMask = {};
    },

    addListener: function (ename, fn, scope, options) {
      if (typeof ename === 'string') {
        if (DOM_EVENTS[ename.toLowerCase()] && !(options && options.element)) relayDomEvent(this, ename.toLowerCase());
      } else if (ename && typeof ename === 'object' && !ename.element) {
        for (var k in ename) {
          var l = ename[k];
          if (DOM_EVENTS[k.toLowerCase()] && !(l && typeof l === 'object' && l.element)) relayDomEvent(this, k.toLowerCase());
        }
      }
      return this.callParent(arguments);
    },

    setElProp: function (prop, value, kind, selector, flag, elName) {
      setElProp(this, prop, value, kind, selector, elName);
    },

    // A style of the body (panels) or of the element.
    setBodyProp: function (prop, value) {
      var me = this;
      whenRendered(me, function () {
        var el = me.body || me.el;
        if (el) el.setStyle(styleObject(prop, value));
      });
    },

    // Components without an input field style their element.
    setFieldStyle: function (style) {
      var me = this;
      whenRendered(me, function () {
        var el = me.inputEl || me.el;
        if (el) el.setStyle(parseStyles(style));
      });
    },

    // Components without an icon of their own keep the class for their icon element.
    setIconCls: function (cls) {
      var old = this.iconCls, el = this.iconEl;
      this.iconCls = cls;
      if (el && el.dom) {
        if (old) el.removeCls(old);
        if (cls) el.addCls(cls);
      }
    },

    // The screen mask over the target (a component or an element; else the
    // mask settings' target; else this twin), with the settings' colour and
    // opacity. Nested calls need as many hideMask calls.
    showMask: function (msg, target) {
      var me = this, m = me.zebMask || {};
      var t = target || m.targetObj || me;
      var el = t.isComponent ? (t.rendered ? (t.getMaskTarget && t.getMaskTarget()) || t.el : null) : (t.dom ? t : null);
      if (!el) return;
      if (me.zebMaskedEl && me.zebMaskedEl !== el) me.hideMask(true);
      var maskEl = el.mask(msg || undefined);
      var attribs = m.maskAttribs;
      if (maskEl && attribs) {
        if (attribs.color) maskEl.setStyle('background-color', attribs.color);
        if (attribs.opacity !== undefined && attribs.opacity !== null) maskEl.setStyle('opacity', attribs.opacity);
      }
      me.zebMaskedEl = el;
      me.zebMaskCount = (me.zebMaskCount || 0) + 1;
    },

    hideMask: function (force) {
      var me = this, el = me.zebMaskedEl;
      if (!el) return;
      if (!force && --me.zebMaskCount > 0) return;
      me.zebMaskedEl = null;
      me.zebMaskCount = 0;
      if (el.dom) el.unmask();
    },

    // Tab order: the form keeps its twins by tab key (index × 10 + twin
    // number) in its tabItems; the twin's own tabIndex goes to its element.
    addToTab: function (key) {
      var me = this;
      var form = me.tabItems ? me : me.up('[tabItems]');
      if (!form || !form.tabItems) {
        if (!me.zebTabWait) {
          me.zebTabWait = true;
          me.on('added', function () { me.zebTabWait = false; me.addToTab(key); }, null, { single: true });
        }
        return;
      }
      var items = form.tabItems;
      if (me.zebTabKey !== undefined && items.getByKey(me.zebTabKey) === me) items.removeAtKey(me.zebTabKey);
      if (items.containsKey(key)) items.replace(key, me);
      else items.add(key, me);
      me.zebTabKey = key;
      if (me.tabIndex !== undefined && me.tabIndex !== null && isFn(me.setTabIndex)) {
        whenRendered(me, function () { if (me.getFocusEl && me.getFocusEl()) me.setTabIndex(me.tabIndex); });
      }
    },

    // Dragging can be switched on before the twin is rendered.
    initDraggable: function () {
      if (draggableReady(this)) this.callParent(arguments);
    },

    onDestroy: function () {
      var me = this;
      if (me.zebStyleEl) { Ext.removeNode(me.zebStyleEl); me.zebStyleEl = null; }
      if (zebVars._activeForm === me) zebVars._activeForm = null;
      if (me.zebForm) zebVars._forgetTwin(me);
      me.callParent(arguments);
    }
  });

  // Containers that cannot dock take a docked item as an ordinary item.
  // Panels (not windows) move themselves when the server makes them
  // draggable, instead of dragging a proxy for drag and drop.
  Ext.define('Zeb.override.Panel', {
    override: 'Ext.panel.Panel',
    initDraggable: function () {
      if (!draggableReady(this)) return;
      if (!this.isXType('window')) this.simpleDrag = true;
      this.callParent(arguments);
    }
  });

  // A maximised window follows the browser window's size. Ext starts to
  // watch the size before it marks the window maximised, so without another
  // look a maximised form (a main form without border) keeps its first size.
  Ext.define('Zeb.override.Window', {
    override: 'Ext.window.Window',
    maximize: function () {
      var result = this.callParent(arguments);
      if (alive(this)) this.syncMonitorWindowResize();
      return result;
    }
  });

  // The end of a drag is reported as "enddrag" with the new position.
  Ext.define('Zeb.override.ComponentDragger', {
    override: 'Ext.util.ComponentDragger',
    onEnd: function () {
      this.callParent(arguments);
      var comp = this.comp;
      if (alive(comp) && comp.rendered) {
        var p = comp.getPosition(true);
        comp.fireEvent('enddrag', comp, p[0], p[1]);
      }
    }
  });

  // An HTML editor takes its listeners off the window when the page unloads,
  // but Ext's DOM event publisher destroys itself on the same unload, ahead
  // of the editor, and taking a listener off through it then throws. The page
  // goes away with every listener: the editor only stops its task then.
  Ext.define('Zeb.override.HtmlEditor', {
    override: 'Ext.form.field.HtmlEditor',
    destroyEditor: function () {
      var publisher = Ext.getWin()._getPublisher('unload');
      if (publisher && publisher.destroyed) {
        if (this.monitorTask) Ext.TaskManager.stop(this.monitorTask);
        return;
      }
      this.callParent(arguments);
    }
  });

  // (Panels dock with their own addDocked.)
  Ext.define('Zeb.override.Container', {
    override: 'Ext.container.Container',
    addDocked: function (items) { return this.add(items); }
  });

  // --- value fields ---------------------------------------------------------------------------

  // Whether a field's check for changes is about to take a change made by the
  // user (not by the server's value transfer, not while a reply runs); if so,
  // the submit state goes up before the change event is reported.
  function userChanging(me, value) {
    if (me.suspendCheckChange || me.destroying || me.destroyed || me.zebSettingValue || zebVars._inReply > 0 ||
        !me.didValueChange(value, me.lastValue)) return false;
    me.zebSubmitState = (me.zebSubmitState || 0) + 1;
    return true;
  }
  // After the user's change: "edited" once until the server resets it (_rfes_).
  function userChanged(me, user) {
    if (user && !me.zebEdited && !me.destroyed) {
      me.zebEdited = true;
      me.fireEvent('edited', me);
    }
  }

  Ext.define('Zeb.override.FieldBase', {
    override: 'Ext.form.field.Base',

    // A change made by the user (not by the server's value transfer, not
    // while a reply runs) raises the submit state before the change event
    // is reported, and fires "edited" once until the server resets it (_rfes_).
    checkChange: function () {
      var me = this, user = userChanging(me, me.getValue());
      me.callParent(arguments);
      userChanged(me, user);
    },

    // Before rendering, a field style adds to the configured one.
    setFieldStyle: function (style) {
      if (this.inputEl) return this.callParent(arguments);
      this.fieldStyle = Ext.apply(parseStyles(this.fieldStyle), parseStyles(style));
      return undefined;
    }
  });

  // A date field reports no change while its text does not read as a date
  // (a pause partway through typing a date): the server keeps its date and
  // hears of the next text that reads, or of an emptied field. Ext still
  // validates the text and takes it as the last one seen.
  // The date field checks its text itself (without the base class), so its
  // user changes raise the submit state here; a text that does not read is no
  // change the server hears of, and raises nothing.
  Ext.define('Zeb.override.DateField', {
    override: 'Ext.form.field.Date',
    checkChange: function () {
      var me = this, user;
      if (!zebVars._unreadableDate(me)) {
        user = userChanging(me, me.getRawValue());
        me.callParent(arguments);
        userChanged(me, user);
        return;
      }
      me.suspendEvent('change');
      try {
        me.callParent(arguments);
      } finally {
        me.resumeEvent('change');
      }
    }
  });

  // Input masks: "9" a digit, "a" a letter, "*" a letter or digit; every
  // other mask character is a literal. Empty places show the placeholder.
  function slotFits(c, m) {
    if (m === '9') return /[0-9]/.test(c);
    if (m === 'a') return /[A-Za-z\u00C0-\u024F]/.test(c);
    return /[0-9A-Za-z\u00C0-\u024F]/.test(c);
  }
  function isSlot(m) { return m === '9' || m === 'a' || m === '*'; }

  // Fits text into the mask; caret is the text position to follow.
  function applyMask(text, mask, ph, caret) {
    var out = '', i = 0, outCaret = 0, data = 0;
    if (caret === undefined) caret = text.length;
    for (var k = 0; k < mask.length; k++) {
      var m = mask.charAt(k);
      if (isSlot(m)) {
        while (i < text.length && !slotFits(text.charAt(i), m)) i++;
        if (i < text.length) {
          out += text.charAt(i++);
          data++;
          if (i <= caret) outCaret = out.length;
        } else {
          out += ph;
        }
      } else {
        out += m;
        if (text.charAt(i) === m) i++;
        if (i <= caret && outCaret === out.length - 1) outCaret = out.length;
      }
    }
    return { text: data ? out : '', caret: data ? outCaret : 0 };
  }

  function maskSettings(f) {
    var o = f.zebInpMaskObj;
    if (!o || !o.mask) return null;
    var ph = o.placeholder === undefined || o.placeholder === null || o.placeholder === '' ? '_' : String(o.placeholder).charAt(0);
    return { mask: String(o.mask), ph: ph };
  }

  // Applies the field's mask to its current text (the server's value transfer calls it).
  zebVars._maskField = function (f) {
    var s = maskSettings(f);
    if (!s || !isFn(f.getRawValue)) return;
    var raw = f.getRawValue() || '';
    var r = applyMask(raw, s.mask, s.ph);
    if (r.text !== raw) f.setRawValue(r.text);
  };

  Ext.define('Zeb.override.TextField', {
    override: 'Ext.form.field.Text',

    afterRender: function () {
      this.callParent(arguments);
      if (this.inputEl) this.inputEl.on('input', this.zebOnInput, this);
      if (maskSettings(this) && this.getRawValue()) zebVars._maskField(this);
    },

    // The input's HTML type after creation ("password", "email", ...).
    setInputType: function (type) {
      var me = this;
      me.inputType = type || 'text';
      whenRendered(me, function () {
        if (me.inputEl && me.inputEl.dom) me.inputEl.dom.type = me.inputType;
      });
    },

    // A trigger of a plain text field has no action of its own (pickers and
    // spinners bring theirs).
    onTriggerClick: function () {},

    // Typing honours the character case (zebCase "up" or "low") and the
    // input mask, keeping the caret where the user types.
    zebOnInput: function () {
      var dom = this.inputEl && this.inputEl.dom;
      if (!dom) return;
      var text = dom.value, caret = dom.selectionStart, end = dom.selectionEnd;
      var next = text;
      if (this.zebCase === 'up') next = next.toUpperCase();
      else if (this.zebCase === 'low') next = next.toLowerCase();
      var s = maskSettings(this);
      if (s) {
        var r = applyMask(next, s.mask, s.ph, caret);
        next = r.text;
        caret = end = r.caret;
      }
      if (next === text) return;
      dom.value = next;
      try {
        dom.setSelectionRange(Math.min(caret, next.length), Math.min(end, next.length));
      } catch (e) { /* inputs without a selection */ }
      this.checkChange();
    }
  });

  // The clear button of a text field: shown while the field has text.
  Ext.define('Ext.ux.field.plugin.Clearable', {
    extend: 'Ext.plugin.Abstract',
    alias: 'plugin.zebclearable',

    init: function (field) {
      var me = this;
      me.field = field;
      whenRendered(field, function () { me.build(); });
      field.on('change', me.sync, me);
      field.on('writeablechange', me.sync, me);
    },

    build: function () {
      var me = this, field = me.field;
      var wrap = field.inputWrap || field.bodyEl;
      if (!wrap) return;
      wrap.setStyle('position', 'relative');
      me.el = wrap.createChild({
        tag: 'div', cls: 'x-zeb-clear-btn', html: '&#215;', role: 'button',
        style: 'position:absolute;right:2px;top:50%;transform:translateY(-50%);cursor:pointer;' +
          'padding:0 3px;color:#888;font:14px/1 sans-serif;user-select:none'
      });
      me.el.on('mousedown', function (e) { e.preventDefault(); });
      me.el.on('click', function () {
        if (field.readOnly || field.disabled) return;
        field.setValue('');
        field.focus();
      });
      me.sync();
    },

    sync: function () {
      var f = this.field;
      if (this.el && this.el.dom) this.el.setDisplayed(!!f.getRawValue() && !f.readOnly && !f.disabled);
    },

    destroy: function () {
      if (this.el) this.el.destroy();
      this.el = null;
      this.callParent();
    }
  });

  // An image trigger of an edit: the picture as the trigger's background.
  global._injic_ = function (edit, elementId, url) {
    if (!alive(edit)) return;
    whenRendered(edit, function () {
      // The id of the trigger's element, or of the trigger itself.
      var el = Ext.get(elementId), triggers = isFn(edit.getTriggers) ? edit.getTriggers() : null;
      for (var k in triggers || {}) {
        var t = triggers[k];
        if (!el && t && (t.id === elementId || t.domId === elementId)) el = t.el;
      }
      if (el) el.setStyle({ backgroundImage: 'url("' + String(url).replace(/["\\\n\r]/g, '') + '")',
        backgroundRepeat: 'no-repeat', backgroundPosition: 'center', backgroundSize: 'contain' });
    });
  };

  // --- masks and dragging -----------------------------------------------------------------------

  // _shmask_(obj, msg, force): shows obj's screen mask when it is enabled
  // (or forced); msg false shows no message, a text shows that text.
  global._shmask_ = function (obj, msg, force) {
    if (!alive(obj) || !isFn(obj.showMask)) return;
    var m = obj.zebMask || {};
    if (!force && !m.ldMask) return;
    var text = typeof msg === 'string' ? msg : (msg === false || m.maskUseMsg === false ? null : m.maskMsg);
    obj.showMask(text);
  };

  global._hdmask_ = function (obj, force) {
    if (alive(obj) && isFn(obj.hideMask)) obj.hideMask(force);
  };

  // Dragging switched on or off after loading.
  global._sdrg_ = function (obj, on) {
    if (!alive(obj)) return;
    if (on) {
      if (obj.dd && isFn(obj.dd.enable)) obj.dd.enable();
      else {
        if (!obj.draggable) obj.draggable = {};
        obj.initDraggable();
      }
    } else if (obj.dd && isFn(obj.dd.disable)) {
      obj.dd.disable();
    }
  };

  zebVars._whenRendered = whenRendered;
})(window);

/*
 * Grids: the current cell goes back to the server through the grid's hidden
 * field (C3 + row + C3 + column [+ C3 + parameters] + C3 [+ "[" + selected
 * rows]); rows are record numbers ("_r", data-set grids) or row ids (string
 * grids); cells carry attribute texts ("_" + column) that the renderer
 * applies. Not strict mode, for callParent.
 */
(function (global) {
  var zebVars = global.zebVars;
  var C3 = '\x03';

  function isFn(f) { return typeof f === 'function'; }
  function alive(o) { return !!o && !o.destroyed && !o.isDestroyed; }

  // The grid panel behind a grid, view, store, selection model, column or hidden field.
  function gridOf(x) {
    if (!x) return null;
    if (x.isXType && x.isXType('tablepanel')) return x.ownerGrid || x;
    if (x.grid) return x.grid.ownerGrid || x.grid;
    if (x.ogrid) return x.ogrid;
    if (x.view && x.view.ownerGrid) return x.view.ownerGrid;
    if (x.views && x.views[0] && x.views[0].ownerGrid) return x.views[0].ownerGrid;
    return null;
  }

  // A record's row for the server: its record number ("_r") in a data-set
  // grid, its numeric id in a string grid, else the given fallback.
  function recordRow(rec, fallback) {
    var none = fallback === undefined || fallback === null ? -1 : fallback;
    if (!rec || !rec.isModel) return none;
    var r = rec.get('_r');
    if (typeof r === 'number') return r;
    var id = rec.getId();
    if (id !== undefined && id !== null && id !== '' && !isNaN(Number(id))) return Number(id);
    return none;
  }

  global.xlatRow = function (ctx) { return ctx ? recordRow(ctx.record, ctx.rowIdx) : -1; };
  global.xlatRecRow = function (row, rec) { return recordRow(rec, row); };

  // The record number of a record; -1 for a row that is no record (a group header).
  global._getrno_ = function (rec) {
    return rec && rec.isModel && !rec.isGroupHeader ? recordRow(rec, -1) : -1;
  };

  // The key of a data-set grid's record (its id, a token the server made);
  // '' for other records. Edits, clicks and selections name rows by it.
  function recordKey(rec) {
    if (!rec || !rec.isModel || rec.isGroupHeader || typeof rec.get('_r') !== 'number') return '';
    var id = rec.getId();
    return id === undefined || id === null ? '' : String(id);
  }
  global._gkey_ = function (rec) { return encodeURIComponent(recordKey(rec)); };

  global._rno2arr_ = function (recs) {
    var out = [];
    for (var i = 0; recs && i < recs.length; i++) out.push(global._getrno_(recs[i]));
    return out;
  };

  // The changed values of a record, as JSON.
  global._gmf_ = function (rec) {
    return rec && isFn(rec.getChanges) ? global.obj2str(rec.getChanges()) : '';
  };

  // _src_(H, row, column, params, record or selection[, fromEdit]): the current
  // cell into the hidden field H. A selection (array of records) adds the
  // selected rows; no column means the current column (-100).
  global._src_ = function (hid, row, col, params, recOrSel) {
    if (!alive(hid) || !isFn(hid.setValue)) return;
    var sel = Array.isArray(recOrSel) ? recOrSel : null;
    var rec = sel ? sel[sel.length - 1] : recOrSel;
    if (sel) {
      if (row === null || row === undefined) row = sel.length ? recordRow(sel[sel.length - 1], -1) : -1;
    } else if (recOrSel && recOrSel.isModel) {
      row = recordRow(recOrSel, row);
    }
    row = Number(row);
    if (isNaN(row)) row = -1;
    if (col === null || col === undefined || col === '' || isNaN(Number(col))) col = -100;
    // A data-set grid's row goes by its key as the parameters.
    var none = params === null || params === undefined || params === false || params === '';
    if (none && recordKey(rec)) {
      params = recordKey(rec);
      none = false;
    }
    var v = C3 + row + C3 + Number(col);
    if (!none) v += C3 + String(params).replace(/[\x02-\x04[]/g, '');
    v += C3;
    if (sel) v += '[' + (sel.length && recordKey(sel[0]) ? sel.map(recordKey) : global._rno2arr_(sel)).join(',');
    hid.zebSettingValue = true;
    try {
      hid.setValue(v);
    } finally {
      hid.zebSettingValue = false;
    }
  };

  // _srd_(store, row, column, value, attributes): one cell from the server;
  // with an empty column the whole row becomes blank.
  global._srd_ = function (store, row, col, value, attrs) {
    if (!alive(store)) return;
    var rec = store.getById(row);
    if (!rec) {
      var added = store.add({ id: isNaN(Number(row)) ? row : Number(row) });
      rec = added && added[0];
      if (!rec) return;
    }
    var data = {};
    if (col === '' || col === null || col === undefined) {
      var fields = store.getModel().getFields();
      for (var i = 0; i < fields.length; i++) {
        var n = fields[i].name;
        if (n !== 'id' && n !== '_r') data[n] = n === '_x' ? 0 : '';
      }
    } else {
      data[col] = value === null || value === undefined ? '' : value;
      data['_' + col] = attrs || '';
      if (attrs) data._x = 1;
    }
    rec.set(data);
    rec.commit();
  };

  // After a cell edit: the record shows no pending change.
  global._ae_ = function (ctx) {
    if (ctx && ctx.record && isFn(ctx.record.commit)) ctx.record.commit();
  };

  function columnOf(ctx) { return ctx && (ctx.column || (ctx.grid && ctx.grid.getColumns && ctx.grid.getColumns()[ctx.colIdx])); }

  // Whether a cell may be edited: not a read-only grid or column.
  global._ce_ = function (ctx) {
    var grid = ctx && gridOf(ctx.grid || ctx.view);
    var col = columnOf(ctx);
    if (grid && grid.rdonly) return false;
    return !(col && (col.rdonly || col.unEditable));
  };

  // Whether a cell is a fixed cell of a string grid.
  function isFixed(grid, rec, col) {
    if (!grid) return false;
    var fc = grid.fxCols || 0, fr = grid.fxRows || 0;
    var c = col && col.dataIndex !== undefined ? Number(col.dataIndex) : NaN;
    var r = recordRow(rec, -1);
    return (!isNaN(c) && c < fc) || (r >= 0 && r < fr);
  }

  global.checkFixed = function (ctx) {
    return !!ctx && isFixed(gridOf(ctx.grid || ctx.view), ctx.record, columnOf(ctx));
  };

  function editorOf(grid) {
    return grid && isFn(grid.getPlugin) ? grid.getPlugin('zebGridEditor') : null;
  }

  // Selecting another cell completes an edit in progress.
  global._cge_ = function (sm) {
    var ed = editorOf(gridOf(sm));
    if (ed && ed.editing && isFn(ed.completeEdit)) ed.completeEdit();
  };

  // True when the selected cell is not reported (a fixed cell).
  global._ccell_ = function (sm) {
    var pos = sm && isFn(sm.getPosition) ? sm.getPosition() : null;
    return !!pos && isFixed(gridOf(sm), pos.record, pos.column);
  };

  // The data index of the column a cell model names by its index.
  global._gcdi_ = function (sm, colIdx) {
    var pos = sm && isFn(sm.getPosition) ? sm.getPosition() : null;
    if (pos && pos.column && pos.colIdx === colIdx) return pos.column.dataIndex;
    var grid = gridOf(sm);
    if (!grid) return undefined;
    var col = isFn(grid.getVisibleColumnManager) ? grid.getVisibleColumnManager().getHeaderAtIndex(colIdx) : null;
    return col ? col.dataIndex : undefined;
  };

  // Links the grid's selection models to it.
  global._fixmultis_ = function (grid) {
    if (!alive(grid) || !isFn(grid.getSelectionModel)) return;
    var sm = grid.getSelectionModel();
    if (sm) sm.grid = grid;
  };

  // Before an action column click is reported: the grid takes the focus.
  global._shf_ = function (grid) {
    if (!alive(grid) || !grid.rendered) return;
    var view = grid.getView();
    if (view && isFn(view.focus)) view.focus(false);
  };

  // A click on a group header row expands or collapses the group.
  global._expnd_ = function (store, rec) {
    var grid = gridOf(store);
    var name = rec && (rec.groupName || (rec.isGroupHeader && rec.get && rec.get('name')));
    if (!grid || !name || !grid.view || !grid.view.findFeature) return false;
    var feature = grid.view.findFeature('grouping');
    if (feature) {
      if (feature.isExpanded(name)) feature.collapse(name);
      else feature.expand(name);
    }
    return false;
  };

  // An attribute text ({b:'#FF0000',fc:'...',fts:'...',fs:'...',fcls:'...'}),
  // or an object {a: text, d: raw value}, as an object.
  function parseAttrs(a) {
    var out = {};
    if (!a) return out;
    if (typeof a === 'object') return parseAttrs(a.a);
    var re = /([A-Za-z_]\w*)\s*:\s*'([^']*)'/g, m;
    while ((m = re.exec(String(a)))) out[m[1]] = m[2];
    return out;
  }

  // A font style in CSS text or in its JSON form ("name":"value",...) as CSS text.
  function fontCss(t) {
    if (!t) return '';
    if (t.indexOf('"') < 0) return t;
    var out = [], re = /"([^"]+)"\s*:\s*"([^"]*)"/g, m;
    while ((m = re.exec(t))) out.push(m[1] + ':' + m[2]);
    return out.join(';');
  }

  function safeCss(t) { return String(t).replace(/[<>"{}]/g, ''); }

  function applyAttrs(meta, at) {
    var style = '';
    if (at.b) style += 'background-color:' + safeCss(at.b) + ';';
    if (at.fc) style += 'color:' + safeCss(at.fc) + ';';
    if (at.fts) style += safeCss(fontCss(at.fts)) + ';';
    if (at.fs) style += safeCss(at.fs);
    if (style) meta.tdStyle = (meta.tdStyle || '') + style;
    if (at.fcls) meta.tdCls = ((meta.tdCls || '') + ' ' + safeCss(at.fcls)).trim();
  }

  function cellText(value, col, encode) {
    if (value === null || value === undefined || value === '') return '&#160;';
    // Fractions as the session writes them (its decimal separator).
    if (typeof value === 'number' && col && col.ct === 'float') value = String(value).replace('.', Ext.util.Format.decimalSeparator);
    if (value instanceof Date) {
      value = Ext.Date.format(value, col && col.ct === 'time' ? 'H:i:s' : (col && col.ct === 'date' ? Ext.Date.defaultFormat :
        Ext.Date.defaultFormat + ' H:i:s'));
    } else if (typeof value === 'boolean') {
      if (col && col.checkColumn) {
        return '<span class="x-grid-checkcolumn' + (value ? ' x-grid-checkcolumn-checked' : '') + '" role="presentation"></span>';
      }
      value = value ? 'true' : 'false';
    }
    value = String(value);
    return encode ? Ext.String.htmlEncode(value) : value;
  }

  // The renderer of every grid cell: the column's and the cell's attributes,
  // the fixed cells of a string grid, HTML only where the column allows it.
  function renderCell(value, meta, rec, rowIdx, colIdx, store, view, encodeAll) {
    var col = (meta && meta.column) || this;
    var grid = gridOf(col) || (view && view.ownerGrid);
    meta = meta || {};
    if (col && col.attr) applyAttrs(meta, parseAttrs(col.attr));
    if (grid && (grid.fxCols || grid.fxRows) && isFixed(grid, rec, col)) {
      meta.tdStyle = (meta.tdStyle || '') + 'background-color:' + safeCss(grid.fxColor || '#F0F0F0') + ';';
      meta.tdCls = ((meta.tdCls || '') + ' x-zeb-grid-fixed').trim();
    }
    if (rec && col && col.dataIndex !== undefined && col.dataIndex !== null) applyAttrs(meta, parseAttrs(rec.get('_' + col.dataIndex)));
    return cellText(value, col, encodeAll || (col && col.allowHTML === false));
  }

  global._rndcll_ = function (value, meta, rec, rowIdx, colIdx, store, view) {
    return renderCell.call(this, value, meta, rec, rowIdx, colIdx, store, view, false);
  };

  // The same renderer with the cell text always HTML-encoded.
  global._rndECcll_ = function (value, meta, rec, rowIdx, colIdx, store, view) {
    return renderCell.call(this, value, meta, rec, rowIdx, colIdx, store, view, true);
  };

  // A renderer that shows the value as it is.
  global._rndclldmy_ = function (value) { return value; };

  // The cell editor of number columns: the text as the user typed it goes to
  // the server, which reads it with the session's decimal separator and
  // refuses what it cannot read (a number field would drop a "," it does not
  // expect, "3,5" becoming 35). The stored number is shown the same way.
  Ext.define('Zeb.grid.NumberEditor', {
    extend: 'Ext.form.field.Text',
    alias: 'widget.zebnumberfield',
    valueToRaw: function (v) {
      if (typeof v === 'number') return isFinite(v) ? String(v).replace('.', Ext.util.Format.decimalSeparator) : '';
      return this.callParent(arguments);
    }
  });

  // A new order of a data-set grid's rows starts on its first page.
  Ext.define('Zeb.override.Store', {
    override: 'Ext.data.Store',
    onSorterEndUpdate: function () {
      if (this.dbgrid && this.getRemoteSort()) this.currentPage = 1;
      return this.callParent(arguments);
    }
  });

  Ext.define('Zeb.override.TablePanel', {
    override: 'Ext.panel.Table',

    // The store's loads show the grid's load mask (config loadDataMask:
    // ldMask, maskMsg, maskAttribs).
    initComponent: function () {
      this.callParent(arguments);
      var me = this, store = me.getStore && me.getStore();
      if (!me.loadDataMask || !store || !isFn(store.on)) return;
      me.mon(store, 'beforeload', function () {
        var m = me.loadDataMask;
        if (m && m.ldMask !== false && me.rendered) {
          var saved = me.zebMask;
          me.zebMask = Ext.apply({}, { maskAttribs: m.maskAttribs }, saved);
          me.showMask(m.maskUseMsg === false ? null : m.maskMsg);
          me.zebMask = saved;
          me.zebDataMasked = true;
        }
      });
      me.mon(store, 'load', function () {
        if (me.zebDataMasked) {
          me.zebDataMasked = false;
          me.hideMask();
        }
      });
    },

    // The server is about to hand the grid new columns.
    discardColumns: function () {
      this.zebColumnsDiscarded = true;
    },

    // After the server reconfigured the columns: each column knows its grid.
    zebConfigColumns: function () {
      var cols = isFn(this.getColumns) ? this.getColumns() : [];
      for (var i = 0; i < cols.length; i++) if (!cols[i].ogrid) cols[i].ogrid = this;
      if (this.rendered && this.getView()) this.getView().refresh();
    }
  });
})(window);
