import js from '@eslint/js'
import boundaries from 'eslint-plugin-boundaries'
import { createTypeScriptImportResolver } from 'eslint-import-resolver-typescript'
import checkFile from 'eslint-plugin-check-file'
import { importX } from 'eslint-plugin-import-x'
import reactHooks from 'eslint-plugin-react-hooks'
import prettier from 'eslint-config-prettier'
import globals from 'globals'
import { readdirSync } from 'node:fs'
import tseslint from 'typescript-eslint'

// The page's layers. Each may import only what its policy lists; a feature reaches another
// feature through that feature's index.ts alone.
const layers = [
  { type: 'testing', pattern: ['src/testing', 'src/**/testing'] },
  { type: 'app', pattern: 'src/app' },
  { type: 'feature', pattern: 'src/features/*', capture: ['featureName'] },
  { type: 'api', pattern: 'src/api' },
  { type: 'domain', pattern: 'src/domain' },
  { type: 'ui', pattern: 'src/components/ui' },
  { type: 'lib', pattern: 'src/lib' },
  { type: 'shell', pattern: 'shell/page' },
  { type: 'tests', pattern: 'tests' },
]

// The features each feature may use, through their index.ts. A new edge is a decision: add it
// here, and keep the graph free of circles.
const featureUses = {
  account: ['app-state'],
  'app-state': ['profiles'],
  catchup: ['guide'],
  'channel-browser': ['app-state'],
  downloads: ['app-state', 'navigation'],
  favorites: [],
  guide: [],
  header: ['account', 'app-state'],
  home: ['account', 'app-state'],
  live: ['channel-browser', 'header', 'player'],
  multiview: ['channel-browser', 'player'],
  navigation: [],
  parental: ['profiles'],
  playback: ['app-state', 'navigation', 'parental', 'player', 'profiles'],
  player: ['guide', 'recordings'],
  'profile-switcher': ['parental', 'profiles'],
  profiles: [],
  recordings: ['app-state'],
  settings: ['app-state', 'updater'],
  sources: ['account', 'app-state', 'navigation', 'parental', 'playback', 'player', 'profiles'],
  sync: ['account', 'app-state', 'profiles'],
  updater: [],
  vod: ['app-state', 'channel-browser'],
}

const unlisted = readdirSync(new URL('src/features', import.meta.url)).filter((name) => !(name in featureUses))
if (unlisted.length) throw new Error(`eslint.config.js: list the features that ${unlisted.join(', ')} may use`)

const to = (...types) => ({ to: { element: { types: { anyOf: types } } } })
const featureFace = { to: { element: { type: 'feature', fileInternalPath: 'index.ts' } } }
const usedFeatures = Object.entries(featureUses)
  .filter(([, uses]) => uses.length)
  .map(([name, uses]) => ({
    from: { element: { type: 'feature', captured: { featureName: name } } },
    allow: { to: { element: { type: 'feature', fileInternalPath: 'index.ts', captured: { featureName: uses } } } },
  }))
const sameFeature = {
  to: { element: { type: 'feature', captured: { featureName: '{{ from.element.captured.featureName }}' } } },
}
const below = ['api', 'domain', 'ui', 'lib']

const layerPolicies = [
  { from: { element: { type: 'app' } }, allow: [to('app', ...below), featureFace] },
  { from: { element: { type: 'feature' } }, allow: [to(...below), sameFeature] },
  ...usedFeatures,
  { from: { element: { type: 'api' } }, allow: to('api', 'domain', 'lib', 'shell') },
  { from: { element: { type: 'domain' } }, allow: to('domain', 'lib') },
  { from: { element: { type: 'ui' } }, allow: to('ui', 'lib') },
  { from: { element: { type: 'lib' } }, allow: to('lib') },
  { from: { element: { type: 'shell' } }, allow: to('shell') },
  // Test harnesses and test files may reach whatever they set up.
  { from: { element: { type: 'testing' } }, allow: { to: { element: { type: '*' } } } },
  { from: { file: { categories: 'test' } }, allow: { to: { element: { type: '*' } } } },
]

// A handler that does nothing with a failure: a function with an empty body, or one that only
// gives undefined or null.
const doesNothing =
  ":function:matches([body.type='BlockStatement'][body.body.length=0], [body.type='Identifier'][body.name='undefined'], [body.type='Literal'][body.raw='null'], [body.type='UnaryExpression'][body.operator='void'])"
const silentCatch = 'A failure is let go only through ignoreFailure (src/lib/ignore-failure.ts), which says why.'

export default tseslint.config(
  { ignores: ['dist', 'build*', 'node_modules', 'public', 'bench', 'tools', 'host', 'tests/fixtures'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ['src/**/*.{ts,tsx}', 'shell/page/**/*.ts'],
    languageOptions: { globals: globals.browser },
    plugins: { 'react-hooks': reactHooks },
    rules: {
      ...reactHooks.configs.recommended.rules,
      '@typescript-eslint/no-unused-vars': ['error', { varsIgnorePattern: '^_', argsIgnorePattern: '^_' }],
      'prefer-const': ['error', { destructuring: 'all' }],
    },
  },
  {
    // The page reaches the console through src/lib/log.ts alone, which masks what it writes;
    // tests read what was written.
    files: ['src/**/*.{ts,tsx}', 'shell/page/**/*.{ts,js}'],
    ignores: ['src/lib/log.ts', '**/*.test.{ts,tsx}', 'src/**/testing/**'],
    rules: { 'no-console': 'error' },
  },
  {
    // Test helpers named use… are set-up calls, not React hooks.
    files: ['src/**/*.test.{ts,tsx}', 'src/**/testing/**'],
    rules: { 'react-hooks/rules-of-hooks': 'off' },
  },
  {
    files: ['src/**/*.{ts,tsx}', 'shell/page/**/*.{ts,js}'],
    plugins: { boundaries, 'check-file': checkFile },
    settings: {
      'boundaries/elements': layers,
      'boundaries/files': [{ category: 'test', pattern: '**/*.test.{ts,tsx}' }],
      'boundaries/include': ['src/**/*', 'shell/page/**/*', 'tests/**/*'],
      'import/resolver': { typescript: { project: 'tsconfig.test.json' } },
    },
    rules: {
      'boundaries/dependencies': ['error', { default: 'disallow', policies: layerPolicies }],
      'check-file/filename-naming-convention': [
        'error',
        { '**/*.{ts,tsx,js,css}': 'KEBAB_CASE' },
        { ignoreMiddleExtensions: true },
      ],
      'check-file/folder-naming-convention': ['error', { '**/': 'KEBAB_CASE' }],
    },
  },
  {
    files: ['src/**/*.{ts,tsx}'],
    rules: {
      'no-restricted-syntax': [
        'error',
        { selector: `CallExpression[callee.property.name='catch'] > ${doesNothing}`, message: silentCatch },
        { selector: `CallExpression[callee.property.name='then'] > ${doesNothing}:nth-child(2)`, message: silentCatch },
      ],
    },
  },
  {
    // No circle of imports, whether of values, types or lazily loaded modules.
    files: ['src/**/*.{ts,tsx}', 'shell/page/**/*.ts'],
    plugins: { 'import-x': importX },
    settings: {
      'import-x/extensions': ['.ts', '.tsx', '.js'],
      'import-x/parsers': { '@typescript-eslint/parser': ['.ts', '.tsx'] },
      'import-x/resolver-next': [createTypeScriptImportResolver({ project: 'tsconfig.test.json' })],
    },
    rules: { 'import-x/no-cycle': ['error', { ignoreExternal: true, includeTypes: true }] },
  },
  {
    // Scripts the shell injects: each declares the one function the back end calls.
    files: ['shell/page/inject/**/*.js'],
    languageOptions: { sourceType: 'script', globals: globals.browser },
    rules: { '@typescript-eslint/no-unused-vars': ['error', { varsIgnorePattern: '^install' }] },
  },
  {
    // Test drivers run in Node and hand functions to the page, so both sets of globals apply.
    files: ['tests/**/*.{js,mjs}', '*.config.{js,ts}'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
  prettier,
)
