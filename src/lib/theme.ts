const DARK_THEME_COLOR = '#111827'
const LIGHT_THEME_COLOR = '#f9fafb'

export function applyDarkModeEffect(darkMode: boolean): void {
  document.documentElement.classList.toggle('dark', darkMode)
  let meta = document.querySelector<HTMLMetaElement>('meta[name="theme-color"]')
  if (!meta) {
    meta = document.createElement('meta')
    meta.name = 'theme-color'
    document.head.appendChild(meta)
  }
  meta.content = darkMode ? DARK_THEME_COLOR : LIGHT_THEME_COLOR
}
