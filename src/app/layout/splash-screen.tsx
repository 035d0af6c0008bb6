import { PRODUCT_NAME, PRODUCT_TAGLINE } from '@/lib/brand'

// Painted on the window's own background colour in every theme, so the start shows no seam.
export function SplashScreen() {
  return (
    <div className="flex h-screen w-screen flex-col items-center justify-center bg-[#0d0f14]">
      <img src="/logo.png" alt="" width={96} height={96} className="mb-6 size-24 rounded-3xl shadow-2xl" />
      <h1 className="text-3xl font-bold text-[#f2f4f8]">{PRODUCT_NAME}</h1>
      <p className="mb-8 text-sm tracking-wide text-[#f2f4f8]/64">{PRODUCT_TAGLINE}</p>
      <div
        role="status"
        aria-label="Loading"
        className="spinner size-8 rounded-full border-3 border-[#d4111e] border-t-transparent"
      />
    </div>
  )
}
