// Toon shading for the game's models.
//
// ShadeShader lights a mesh through a ramp texture: the ramp's column is the
// material (Material_U), its row the light's angle to the surface, so each
// material has its own bands of shade. OutlineShader draws the back faces
// pushed out along their normals by a fixed share of the screen; its colour
// is the texture factor, which the program sets per model.
//
// The shaders are assembly so that every D3DX can load this file, also one
// whose effect compiler cannot compile shader functions. Matrices reach the
// registers column by column (the effect default), ready for m4x4.

float4x4 MatrixWVP;
float4x4 MatrixW;
float4 LightDiffuseColor;
float4 LightAmbientColor;
float3 LightDirection;
float3 EyeDirection;
float4 MaterialAmbientColor;
float4 MaterialDiffuseColor;
float Material_U;
texture ShadeTexture;
texture MeshTexture;

technique ShadeShader
{
    pass P0
    {
        VertexShaderConstant4[0] = <MatrixWVP>;
        VertexShaderConstant4[4] = <MatrixW>;
        VertexShaderConstant1[8] = <LightDirection>;
        VertexShaderConstant1[9] = <Material_U>;
        VertexShaderConstant1[10] = <EyeDirection>;
        PixelShaderConstant1[0] = <MaterialDiffuseColor>;
        PixelShaderConstant1[1] = <MaterialAmbientColor>;
        PixelShaderConstant1[2] = <LightDiffuseColor>;
        PixelShaderConstant1[3] = <LightAmbientColor>;
        Texture[0] = <MeshTexture>;
        Texture[1] = <ShadeTexture>;
        MinFilter[0] = Linear;
        MagFilter[0] = Linear;
        MinFilter[1] = Linear;
        MagFilter[1] = Linear;
        AddressU[1] = Clamp;
        AddressV[1] = Clamp;

        VertexShader = asm
        {
            vs_2_0
            def c11, 0.5, 0.5, 0.0, 1.0
            dcl_position v0
            dcl_normal v1
            dcl_texcoord v2
            m4x4 oPos, v0, c0
            m3x3 r0.xyz, v1, c4
            nrm r1.xyz, r0
            dp3 r2.x, r1, -c8
            mad r2.y, r2.x, c11.x, c11.y
            mov r2.x, c9.x
            mov oT1.xy, r2.xy
            mov oT0.xy, v2.xy
        };
        PixelShader = asm
        {
            ps_2_0
            dcl t0.xy
            dcl t1.xy
            dcl_2d s0
            dcl_2d s1
            texld r0, t0, s0
            texld r1, t1, s1
            mul r0, r0, c0
            mul r2.rgb, r0, c2
            mul r2.rgb, r2, r1
            mad r2.rgb, c1, c3, r2
            mov r2.a, r0.a
            mov oC0, r2
        };
    }
}

technique OutlineShader
{
    pass P0
    {
        VertexShaderConstant4[0] = <MatrixWVP>;
        PixelShader = NULL;

        VertexShader = asm
        {
            vs_2_0
            def c4, 0.008, 0.0, 0.000001, 1.0
            dcl_position v0
            dcl_normal v1
            m4x4 r0, v0, c0
            m3x3 r1.xyz, v1, c0
            mul r2.x, r1.x, r1.x
            mad r2.x, r1.y, r1.y, r2.x
            max r2.x, r2.x, c4.z
            rsq r2.x, r2.x
            mul r1.xy, r1.xy, r2.x
            mul r1.xy, r1.xy, r0.w
            mad r0.xy, r1.xy, c4.x, r0.xy
            mov oPos, r0
            mov oD0, c4.w
        };
    }
}
