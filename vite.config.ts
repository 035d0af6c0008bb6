/// <reference types="vitest/config" />
import { fileURLToPath } from 'node:url'
import { defineConfig } from 'vite'
import react from '@vitejs/plugin-react'
import tailwindcss from '@tailwindcss/vite'
import { splashMarkup } from './splash-markup.plugin.ts'

const root = fileURLToPath(new URL('.', import.meta.url))

// The cloud test build (mode cloud-test, settings in .env.cloud-test) keeps its documents in the
// local stand-in; sign-in runs the real SDK against the stand-in's account endpoints.
const cloudTestAliases = (mode: string): Record<string, string> =>
  mode === 'cloud-test' ? { 'firebase/firestore': `${root}tests/cloud-stand-in/page-documents.mjs` } : {}

const pageAliases = { '@': `${root}src`, '@shell': `${root}shell/page` }

export default defineConfig(({ mode }) => ({
  base: '/',
  plugins: [react(), tailwindcss(), splashMarkup(root, pageAliases)],
  resolve: {
    alias: { ...pageAliases, ...cloudTestAliases(mode) },
  },
  server: { port: 5173, strictPort: true },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    sourcemap: true,
    // One stylesheet for the whole page: lazily loaded screens share the theme.
    cssCodeSplit: false,
    rolldownOptions: {
      output: {
        entryFileNames: 'assets/main-[hash].js',
        chunkFileNames: 'assets/[name]-[hash].js',
        assetFileNames: (asset) =>
          asset.names.some((name) => name.endsWith('.css'))
            ? 'assets/main-[hash][extname]'
            : 'assets/[name]-[hash][extname]',
      },
    },
  },
  test: {
    environment: 'jsdom',
    include: ['src/**/*.test.{ts,tsx}', 'shell/page/**/*.test.ts'],
    restoreMocks: true,
    // A busy machine (parallel builds, CI) can slow jsdom tenfold; correctness, not speed, is tested here.
    testTimeout: 30_000,
  },
}))
