// The sync server's form as a real form: labelled fields with the hints that let the browser and a
// password manager fill them, the app's OK as its submit button and Cancel beside it. The card's
// other conventions (a dialog named by its title, its words as its description) are cards.js's.

// Address, user name, password: the app's fields in its order.
const FIELDS = [
  { id: "sync-url", name: "url", type: "url", autocomplete: "url", inputmode: "url" },
  { id: "sync-user", name: "username", type: "text", autocomplete: "username", inputmode: "text" },
  { id: "sync-password", name: "password", type: "password", autocomplete: "current-password",
    inputmode: "text" },
];

export function buildForm(c, makeButton, submit) {
  const card = document.createElement("div");
  card.className = "card";
  card.setAttribute("role", "dialog");
  card.setAttribute("aria-modal", "true");
  card.setAttribute("aria-labelledby", "card-title");
  card.setAttribute("aria-describedby", "card-text");
  const h = document.createElement("h2");
  h.id = "card-title";
  h.textContent = c.title;
  const p = document.createElement("p");
  p.id = "card-text";
  p.textContent = c.text;
  const form = document.createElement("form");
  form.className = "server-form";
  // The app says what is wrong with an address, in its own language.
  form.noValidate = true;
  const inputs = FIELDS.map((f, i) => {
    const field = c.fields[i] || { label: f.name, value: "", focused: false };
    const label = document.createElement("label");
    label.htmlFor = f.id;
    label.textContent = field.label;
    const input = document.createElement("input");
    Object.assign(input, { id: f.id, name: f.name, type: f.type, value: field.value,
                           autocomplete: f.autocomplete, spellcheck: false });
    input.setAttribute("inputmode", f.inputmode);
    input.setAttribute("autocapitalize", "off");
    if (field.focused) input.dataset.focused = "";
    form.append(label, input);
    return input;
  });
  const row = document.createElement("div");
  row.className = "choices";
  const ok = document.createElement("button");
  ok.type = "submit";
  ok.className = "primary";
  ok.textContent = c.buttons[0].label;
  row.append(ok, makeButton(c.buttons[1]));
  form.append(row);
  form.addEventListener("submit", (e) => {
    e.preventDefault();
    submit(inputs.map((input) => input.value));
    for (const input of inputs) input.value = "";
  });
  // The fields take their own keys; Escape is the card's way out.
  form.addEventListener("keydown", (e) => {
    e.stopPropagation();
    if (e.key === "Escape") {
      e.preventDefault();
      row.lastChild.click();
    }
  });
  card.append(h, p, form);
  return card;
}
